// SPDX-License-Identifier: MIT
#include <iomanip>
#include <ostream>

#include "cli/command_table.h"
#include "cli/json_writer.h"
#include "shares/mapped_drive_table.h"

namespace lumiscan::cli {

namespace {

int runDrives(const Arguments&, CommandIo& io) {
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

    if (io.options.json) {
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

}  // namespace

Command drivesCommand() {
    return Command{"drives",
                   "the drive letters connected to shares",
                   {},
                   {},
                   "Lists the drive letters connected to shares: the letter, the box's name (host),\n"
                   "{drive-listing}\n"
                   "With --json: an array of {letter, host, share, mount}; mount is null without a\n"
                   "mount.\n",
                   "lumiscan-cli drives\nlumiscan-cli drives --json\n",
                   true,
                   {},
                   runDrives};
}

}  // namespace lumiscan::cli
