// SPDX-License-Identifier: MIT
#include <ostream>

#include "cli/cli_lan_settings_ui.h"
#include "cli/command_table.h"

namespace lumiscan::cli {

namespace {

int runSetDhcp(const Arguments& parsed, CommandIo& io) {
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    LanSettingsRequest request;
    request.deviceSelected = true;
    request.dhcp = true;
    return runLanSettings(session, request);
}

}  // namespace

Command setDhcpCommand() {
    return Command{
        "set-dhcp",
        "make the box a DHCP client",
        {kBoxArgument},
        {},
        "Makes the box BOX a DHCP client, after an administrator login. The default\n"
        "login is tried first; if the box refuses it, the administrator password is\n"
        "asked for (without echo on a terminal, else one line of standard input).\n"
        "A password is never taken from the command line. Exit 3 when the box gives\n"
        "no answer, 1 when it refuses the password or the setting.\n",
        "lumiscan-cli set-dhcp 198.18.1.20\nprintf '%s\\n' \"$PASSWORD\" | lumiscan-cli set-dhcp 198.18.1.20\n",
        false,
        {},
        runSetDhcp};
}

}  // namespace lumiscan::cli
