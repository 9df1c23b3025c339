// SPDX-License-Identifier: MIT
#include <ostream>

#include "cli/arguments.h"
#include "cli/cli_session.h"
#include "cli/command.h"
#include "cli/json_writer.h"
#include "cli/terminal_text.h"

namespace lumiscan::cli {

namespace {

int runShares(const std::vector<std::string>& args, CommandIo& io) {
    Arguments parsed(args, {"--json"}, {});
    if (!parsed.ok() || parsed.positional().size() != 1) {
        io.err << "lumiscan-cli shares: " << (parsed.ok() ? "needs the device's IP address" : parsed.error())
               << "\nUsage: lumiscan-cli shares IP [--json]\n";
        return kExitUsage;
    }
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    if (session.transactions().deviceDetailQuery() == 0) {
        io.err << "lumiscan-cli: the device at " << parsed.positional()[0]
               << " did not answer the share query; try again in a moment\n";
        return kExitNotFound;
    }
    if (parsed.has("--json")) {
        JsonValue names = JsonValue::array();
        for (const auto& name : session.state.shareList) names.push_back(name.view());
        io.out << jsonDocument(names);
    } else {
        for (const auto& name : session.state.shareList) io.out << terminalText(name.view()) << "\n";
    }
    return kExitOk;
}

const RegisterCommand registration{Command{
    "shares", "shares IP [--json]",
    "Asks the box at IP for its share names (the device-detail query) and prints\n"
    "them in the box's order, one per line.\n\n"
    "Options:\n  --json   print a JSON array of the share names\n\n"
    "Examples:\n  lumiscan-cli shares 198.18.1.20\n  lumiscan-cli shares 198.18.1.20 --json\n",
    runShares}};

}  // namespace
}  // namespace lumiscan::cli
