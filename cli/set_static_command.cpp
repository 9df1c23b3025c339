// SPDX-License-Identifier: MIT
#include <ostream>

#include "base/parse_ipv4.h"
#include "cli/arguments.h"
#include "cli/cli_lan_settings_ui.h"
#include "cli/command.h"
#include "cli/octets_argument.h"

namespace lumiscan::cli {

namespace {

int runSetStatic(const std::vector<std::string>& args, CommandIo& io) {
    Arguments parsed(args, {}, {"--ip", "--netmask", "--gateway"});
    const char* usage = "\nUsage: lumiscan-cli set-static IP --ip A --netmask M --gateway G\n";
    if (!parsed.ok() || parsed.positional().size() != 1) {
        io.err << "lumiscan-cli set-static: " << (parsed.ok() ? "needs the device's IP address" : parsed.error())
               << usage;
        return kExitUsage;
    }
    LanSettingsRequest request;
    request.deviceSelected = true;
    request.dhcp = false;
    struct Field {
        const char* option;
        std::optional<Octets>* target;
    } fields[] = {{"--ip", &request.ip}, {"--netmask", &request.netmask}, {"--gateway", &request.gateway}};
    for (auto& f : fields) {
        auto value = parsed.value(f.option);
        if (!value) continue;  // left blank: the panel's own check reports it
        *f.target = parseOctets(*value);
        if (!*f.target) {
            io.err << "lumiscan-cli set-static: " << f.option << " '" << *value
                   << "' is not an address of four numbers 0-255 like 198.18.1.30" << usage;
            return kExitUsage;
        }
    }
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    return runLanSettings(session, request);
}

const RegisterCommand registration{Command{
    "set-static", "set-static IP --ip A --netmask M --gateway G",
    "Gives the box at IP a static address A with netmask M and gateway G, after an\n"
    "administrator login (the default login first, then the password is asked for\n"
    "without echo). The gateway must lie in the new address's subnet. Afterwards\n"
    "the boxes are discovered again to see whether it answers at A.\n\n"
    "Examples:\n  lumiscan-cli set-static 198.18.1.20 --ip 198.18.1.30 --netmask 255.255.255.0 --gateway 198.18.1.1\n",
    runSetStatic}};

}  // namespace
}  // namespace lumiscan::cli
