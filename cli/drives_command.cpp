// SPDX-License-Identifier: MIT
#include <iomanip>
#include <ostream>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/json_writer.h"
#include "shares/mapped_drive_table.h"

namespace lumiscan::cli {

namespace {

int runDrives(const std::vector<std::string>& args, CommandIo& io) {
    Arguments parsed(args, {"--json"}, {});
    if (!parsed.ok() || !parsed.positional().empty()) {
        io.err << "lumiscan-cli drives: " << (parsed.ok() ? "takes no arguments" : parsed.error())
               << "\nUsage: lumiscan-cli drives [--json]\n";
        return kExitUsage;
    }
    auto drives = io.platform.makeDriveConnections();
    MappedDriveTable table;
    table.refreshMappedDrives(*drives);

    struct Row {
        const MappedDriveTable::Entry* entry;
        std::optional<std::string> mount;
    };
    std::vector<Row> rows;
    for (const auto& entry : table.entries())
        if (entry.connected()) rows.push_back({&entry, drives->mountPlaceOf(entry.letterText.view()[0])});

    if (parsed.has("--json")) {
        JsonValue list = JsonValue::array();
        for (const auto& row : rows)
            list.push_back({{"letter", row.entry->letterText.view()},
                            {"host", row.entry->host.view()},
                            {"share", row.entry->share.view()},
                            {"mount", row.mount ? JsonValue(*row.mount) : JsonValue()}});
        io.out << jsonDocument(list);
        return kExitOk;
    }
    if (rows.empty()) {
        io.out << "No drive letter is connected to a share ('lumiscan-cli map IP SHARE LETTER' connects one).\n";
        return kExitOk;
    }
    io.out << std::left << std::setw(8) << "Letter" << std::setw(20) << "Host" << std::setw(20) << "Share"
           << "Mount\n";
    for (const auto& row : rows)
        io.out << std::left << std::setw(8) << row.entry->letterText.str() << std::setw(20) << row.entry->host.str()
               << std::setw(20) << row.entry->share.str() << (row.mount ? *row.mount : std::string("-")) << "\n";
    return kExitOk;
}

const RegisterCommand registration{Command{
    "drives", "drives [--json]",
    "Lists the drive letters connected to shares: the letter, the box's name (host),\n"
    "{drive-listing}\n"
    "Options:\n  --json   print a JSON array of {letter, host, share, mount}; mount is null\n"
    "           without a mount\n\n"
    "Examples:\n  lumiscan-cli drives\n  lumiscan-cli drives --json\n",
    runDrives}};

}  // namespace
}  // namespace lumiscan::cli
