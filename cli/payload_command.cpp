// SPDX-License-Identifier: MIT
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <string>
#include <system_error>

#include "cli/arguments.h"
#include "cli/command_table.h"
#include "cli/json_writer.h"
#include "multilang/payload/payload_catalogue.h"
#include "multilang/payload/payload_inspection.h"
#include "multilang/payload/sha256.h"

namespace lumiscan::cli {

namespace {

constexpr const char* kUsage =
    "Usage: lumiscan-cli payload list\n"
    "       lumiscan-cli payload extract DIR\n";

std::string generationText(const std::vector<int>& generations) {
    if (generations.size() == 2) return "both";
    return generations.empty() ? "-" : std::to_string(generations.front());
}

JsonValue generationJson(const std::vector<int>& generations) {
    if (generations.size() == 2) return "both";
    return generations.empty() ? JsonValue() : JsonValue(generations.front());
}

int runList(CommandIo& io) {
    const auto& resources = PayloadCatalogue::embedded().resources();
    const bool json = io.options.json;
    JsonValue list = JsonValue::array();
    if (!json) {
        io.out << std::left << std::setw(5) << "Id" << std::setw(9) << "Bytes" << std::setw(48) << "Kind"
               << std::setw(20) << "Target" << std::setw(10) << "Language" << std::setw(12) << "Generation"
               << "SHA-256\n";
    }
    for (const auto& resource : resources) {
        const std::string kind = describePayload(resource.bytes);
        const auto language = PayloadCatalogue::languageOf(resource.id);
        const auto generations = PayloadCatalogue::generationsOf(resource.id);
        const std::string digest = Sha256::hex(Sha256::of(resource.bytes));
        if (json) {
            list.push_back({{"id", resource.id},
                            {"bytes", resource.bytes.size()},
                            {"kind", kind},
                            {"target", resource.installedName},
                            {"language", language ? JsonValue(*language) : JsonValue()},
                            {"generation", generationJson(generations)},
                            {"sha256", digest}});
        } else {
            io.out << std::left << std::setw(5) << resource.id << std::setw(9) << resource.bytes.size() << std::setw(48)
                   << kind << std::setw(20) << resource.installedName << std::setw(10)
                   << (language ? std::to_string(*language) : std::string("-")) << std::setw(12)
                   << generationText(generations) << digest << "\n";
        }
    }
    if (json) io.out << jsonDocument(list);
    return kExitOk;
}

int runExtract(const std::filesystem::path& dir, CommandIo& io) {
    const auto& resources = PayloadCatalogue::embedded().resources();
    for (const auto& resource : resources) {
        const auto folder = dir / std::to_string(resource.id);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const auto path = folder / std::string(resource.installedName);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(resource.bytes.data()),
                  static_cast<std::streamsize>(resource.bytes.size()));
        out.close();
        if (!out) {
            io.err << "lumiscan-cli payload extract: cannot write " << path.string()
                   << (error ? ": " + error.message() : std::string()) << "\nCheck that the folder is writable.\n";
            return kExitFailed;
        }
    }
    if (io.options.json) io.out << jsonDocument({{"written", resources.size()}, {"folder", dir.string()}});
    else io.out << resources.size() << " payload files written to " << dir.string() << " as <id>/<name>\n";
    return kExitOk;
}

int runPayload(const Arguments& parsed, CommandIo& io) {
    const auto& words = parsed.positional();
    if (words.empty()) {
        io.err << "lumiscan-cli payload: say list or extract\n" << kUsage;
        return kExitUsage;
    }
    const bool known = (words[0] == "list" && words.size() == 1) || (words[0] == "extract" && words.size() == 2);
    if (known && !PayloadCatalogue::carriesFiles()) {
        io.err << "lumiscan-cli payload: this build carries no language files (it was configured with "
                  "-DLUMISCAN_PAYLOAD=OFF or without the tools that make them)\n";
        return kExitFailed;
    }
    if (words[0] == "list" && words.size() == 1) return runList(io);
    if (words[0] == "extract" && words.size() == 2) return runExtract(words[1], io);
    io.err << "lumiscan-cli payload: unexpected arguments\n" << kUsage;
    return kExitUsage;
}

}  // namespace

Command payloadCommand() {
    return Command{
        "payload",
        "the language files built into the program",
        {{"ACTION", "list or extract", true}, {"DIR", "the folder extract writes to", true}},
        {},
        "Shows the language payload built into the program: the 41 character-set\n"
        "files the language install copies onto a box, with their resource id, size,\n"
        "kind, installed name, language index (0 to 5), device generation (1, 2 or\n"
        "both) and SHA-256. \"extract\" writes each file to DIR/<id>/<installed name>,\n"
        "a layout the build takes back with -DLUMISCAN_PAYLOAD_DIR=DIR.\n",
        "lumiscan-cli payload list\nlumiscan-cli payload list --json\nlumiscan-cli payload extract /tmp/payload\n",
        true,
        "payload list | payload extract DIR",
        runPayload};
}

}  // namespace lumiscan::cli
