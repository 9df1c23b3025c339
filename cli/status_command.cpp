// SPDX-License-Identifier: MIT
#include <ostream>

#include "cli/arguments.h"
#include "cli/cli_session.h"
#include "cli/command.h"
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

int runStatus(const std::vector<std::string>& args, CommandIo& io) {
    Arguments parsed(args, {"--json"}, {});
    if (!parsed.ok() || parsed.positional().size() != 1) {
        io.err << "lumiscan-cli status: " << (parsed.ok() ? "needs the device's IP address" : parsed.error())
               << "\nUsage: lumiscan-cli status IP [--json]\n";
        return kExitUsage;
    }
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    auto& state = session.state;
    auto& tx = session.transactions();
    state.ideok.clear();
    bool haveDisk = tx.diskStateQuery() != 0;
    state.codepage.clear();
    bool haveCodepage = tx.codepageQuery() != 0;
    state.sharename.clear();
    bool haveShare = tx.shareNameQuery() != 0;

    auto field = [](bool have, std::string_view text) { return have ? JsonValue(text) : JsonValue(); };
    if (parsed.has("--json")) {
        io.out << jsonDocument({{"ideok", field(haveDisk, state.ideok.view())},
                                {"codepage", field(haveCodepage, state.codepage.view())},
                                {"sharename", field(haveShare, state.sharename.view())}});
    } else {
        io.out << "Disk state: "
               << (haveDisk ? terminalText(state.ideok.view()) + " (" +
                                  diskStateMeaning(diskStateOf(state.ideok.view())) + ")"
                            : std::string("no answer"))
               << "\nCodepage:   " << (haveCodepage ? terminalText(state.codepage.view()) : std::string("no answer"))
               << "\nDisk share: " << (haveShare ? terminalText(state.sharename.view()) : std::string("no answer"))
               << "\n";
    }
    if (!haveDisk && !haveCodepage && !haveShare) {
        io.err << "lumiscan-cli: the device at " << parsed.positional()[0] << " answered none of the queries\n";
        return kExitNotFound;
    }
    return kExitOk;
}

const RegisterCommand registration{Command{
    "status", "status IP [--json]",
    "Asks the box at IP for its disk state, its codepage and the name of its disk\n"
    "share. Disk states: 1 no hard drive, 2 not formatted, 3 ready, 4 Unicode\n"
    "support already enabled.\n\n"
    "Options:\n  --json   print {ideok, codepage, sharename}; a field is null when the box did not answer\n\n"
    "Examples:\n  lumiscan-cli status 198.18.1.20\n  lumiscan-cli status 198.18.1.20 --json\n",
    runStatus}};

}  // namespace
}  // namespace lumiscan::cli
