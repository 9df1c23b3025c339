// SPDX-License-Identifier: MIT
#include <ostream>

#include "cli/arguments.h"
#include "cli/cli_lan_settings_ui.h"
#include "cli/command.h"

namespace lumiscan::cli {

namespace {

int runSetDhcp(const std::vector<std::string>& args, CommandIo& io) {
    Arguments parsed(args, {}, {});
    if (!parsed.ok() || parsed.positional().size() != 1) {
        io.err << "lumiscan-cli set-dhcp: " << (parsed.ok() ? "needs the device's IP address" : parsed.error())
               << "\nUsage: lumiscan-cli set-dhcp IP\n";
        return kExitUsage;
    }
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    LanSettingsRequest request;
    request.deviceSelected = true;
    request.dhcp = true;
    return runLanSettings(session, request);
}

const RegisterCommand registration{Command{
    "set-dhcp", "set-dhcp IP",
    "Makes the box at IP a DHCP client, after an administrator login. The default\n"
    "login is tried first; if the box refuses it, the administrator password is\n"
    "asked for (without echo on a terminal, else one line of standard input).\n"
    "A password is never taken from the command line.\n\n"
    "Examples:\n  lumiscan-cli set-dhcp 198.18.1.20\n  printf '%s\\n' \"$PASSWORD\" | lumiscan-cli set-dhcp 198.18.1.20\n",
    runSetDhcp}};

}  // namespace
}  // namespace lumiscan::cli
