// SPDX-License-Identifier: MIT
#include <iomanip>
#include <ostream>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/json_writer.h"
#include "base/languages.h"

namespace lumiscan::cli {

namespace {

int runLanguages(const std::vector<std::string>& args, CommandIo& io) {
    Arguments parsed(args, {"--json"}, {});
    if (!parsed.ok() || !parsed.positional().empty()) {
        io.err << "lumiscan-cli languages: " << (parsed.ok() ? "takes no arguments" : parsed.error())
               << "\nUsage: lumiscan-cli languages [--json]\n";
        return kExitUsage;
    }
    if (parsed.has("--json")) {
        JsonValue list = JsonValue::array();
        for (std::size_t i = 0; i < kLanguages.size(); ++i)
            list.push_back({{"index", i}, {"language", kLanguages[i].listText}, {"codepage", kLanguages[i].codepage}});
        io.out << jsonDocument(list);
        return kExitOk;
    }
    io.out << std::left << std::setw(7) << "Index" << std::setw(22) << "Language" << "Codepage\n";
    for (std::size_t i = 0; i < kLanguages.size(); ++i)
        io.out << std::left << std::setw(7) << i << std::setw(22) << kLanguages[i].listText << kLanguages[i].codepage
               << "\n";
    return kExitOk;
}

const RegisterCommand registration{Command{
    "languages", "languages [--json]",
    "Lists the languages the language install offers, with the index and the\n"
    "codepage either can be given as to install-language.\n\n"
    "Examples:\n  lumiscan-cli languages\n  lumiscan-cli languages --json\n",
    runLanguages}};

}  // namespace
}  // namespace lumiscan::cli
