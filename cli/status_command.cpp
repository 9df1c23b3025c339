// SPDX-License-Identifier: MIT
#include <ostream>

#include "cli/cli_session.h"
#include "cli/command_table.h"
#include "cli/json_writer.h"
#include "cli/terminal_text.h"
#include "multilang/language_prechecks.h"

namespace lumiscan::cli {

namespace {

const char* diskStateMeaning(DiskState state) {
    switch (state) {
        case DiskState::NoDrive: return "no hard drive detected";
        case DiskState::NotFormatted: return "hard drive not formatted";
        case DiskState::Ready: return "ready";
        case DiskState::AlreadyEnabled: return "Unicode language support already enabled";
        case DiskState::NotSupported: break;
    }
    return "multi-language options not supported";
}

int runStatus(const Arguments& parsed, CommandIo& io) {
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    auto& tx = session.transactions();
    const auto disk = tx.diskStateQuery();
    const auto codepage = tx.codepageQuery();
    const auto share = tx.shareNameQuery();

    auto field = [](const auto& answer) { return answer ? JsonValue(answer->view()) : JsonValue(); };
    if (io.options.json) {
        io.out << jsonDocument({{"ideok", field(disk)}, {"codepage", field(codepage)}, {"sharename", field(share)}});
    } else {
        io.out << "Disk state: "
               << (disk ? terminalText(disk->view()) + " (" + diskStateMeaning(diskStateOf(disk->view())) + ")"
                        : std::string("no answer"))
               << "\nCodepage:   " << (codepage ? terminalText(codepage->view()) : std::string("no answer"))
               << "\nDisk share: " << (share ? terminalText(share->view()) : std::string("no answer")) << "\n";
    }
    if (!disk && !codepage && !share) {
        io.err << "lumiscan-cli: the box at " << session.boxAddress()
               << " answered none of the queries; it may be restarting: try again in a minute\n";
        return kExitNotFound;
    }
    return kExitOk;
}

}  // namespace

Command statusCommand() {
    return Command{"status",
                   "the box's disk state, codepage and disk share",
                   {kBoxArgument},
                   {},
                   "Asks the box BOX for its disk state, its codepage and the name of its disk\n"
                   "share. Disk states: 1 no hard drive, 2 not formatted, 3 ready, 4 Unicode\n"
                   "support already enabled.\n\n"
                   "With --json: {ideok, codepage, sharename}; a field is null when the box did not\n"
                   "answer that query (exit 3 when it answered none).\n",
                   "lumiscan-cli status 198.18.1.20\nlumiscan-cli status 198.18.1.20 --json\n",
                   true,
                   {},
                   runStatus};
}

}  // namespace lumiscan::cli
