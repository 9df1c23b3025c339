// SPDX-License-Identifier: MIT
#include <ostream>

#include "cli/box_text.h"
#include "cli/cli_session.h"
#include "cli/command_table.h"
#include "cli/json_writer.h"
#include "cli/terminal_text.h"

namespace lumiscan::cli {

namespace {

int runShares(const Arguments& parsed, CommandIo& io) {
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    if (session.transactions().deviceDetailQuery() == 0) {
        io.err << "lumiscan-cli: the box at " << session.boxAddress()
               << " did not answer the share query; try again in a moment\n";
        return kExitNotFound;
    }
    if (io.options.json) {
        JsonValue names = JsonValue::array();
        // The bytes as the box sent them: a script hands them back to map.
        for (const auto& name : session.state.shareList) names.push_back(name.view());
        io.out << jsonDocument(names);
    } else {
        for (const auto& name : session.state.shareList) io.out << shownBoxText(io, name.view()) << "\n";
    }
    return kExitOk;
}

}  // namespace

Command sharesCommand() {
    return Command{"shares",
                   "the box's share names",
                   {kBoxArgument},
                   {},
                   "Asks the box BOX for its share names (the device-detail query) and prints\n"
                   "them in the box's order, one per line; with --json a JSON array of them.\n",
                   "lumiscan-cli shares 198.18.1.20\nlumiscan-cli shares 198.18.1.20 --json\n",
                   true,
                   {},
                   runShares};
}

}  // namespace lumiscan::cli
