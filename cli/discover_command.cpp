// SPDX-License-Identifier: MIT
#include <iomanip>
#include <ostream>

#include "cli/arguments.h"
#include "cli/cli_session.h"
#include "cli/command.h"
#include "cli/json_writer.h"
#include "cli/terminal_text.h"

namespace lumiscan::cli {

namespace {

int runDiscover(const std::vector<std::string>& args, CommandIo& io) {
    Arguments parsed(args, {"--json"}, {});
    if (!parsed.ok() || !parsed.positional().empty()) {
        io.err << "lumiscan-cli discover: " << (parsed.ok() ? "takes no arguments" : parsed.error())
               << "\nUsage: lumiscan-cli discover [--json]\n";
        return kExitUsage;
    }
    CliSession session(io);
    if (!session.start()) return kExitFailed;
    session.discover();

    const auto& table = session.network().interfaceTable();
    const auto& devices = session.state.deviceList;
    if (parsed.has("--json")) {
        JsonValue list = JsonValue::array();
        for (const auto& d : devices)
            list.push_back({{"name", d.name.view()},
                            {"ip", d.ip.view()},
                            {"netmask", d.netmask.view()},
                            {"gateway", d.gateway.view()},
                            {"dhcp", d.isDhcpClient()},
                            {"interface", table.valid(d.interfaceIndex)
                                              ? table.entries[static_cast<std::size_t>(d.interfaceIndex)].address.view()
                                              : std::string_view()}});
        io.out << jsonDocument(list);
        session.explainEmptyDiscovery();
        return kExitOk;
    }
    if (devices.empty()) {
        io.err << "No device answered on " << table.interfaceCount()
               << " local address(es). Check that the boxes are powered on and on this LAN.\n";
        session.explainEmptyDiscovery();
        return kExitOk;
    }
    io.out << std::left << std::setw(24) << "Name" << std::setw(16) << "IP" << std::setw(16) << "Netmask"
           << std::setw(16) << "Gateway" << std::setw(6) << "DHCP" << "Interface\n";
    for (const auto& d : devices) {
        // Name, netmask and gateway are the box's own texts.
        io.out << std::left << std::setw(24) << terminalText(d.name.view()) << std::setw(16) << d.ip.str()
               << std::setw(16) << terminalText(d.netmask.view()) << std::setw(16) << terminalText(d.gateway.view())
               << std::setw(6)
               << (d.isDhcpClient() ? "yes" : "no")
               << (table.valid(d.interfaceIndex) ? table.entries[static_cast<std::size_t>(d.interfaceIndex)].address.str()
                                                 : std::string())
               << "\n";
    }
    return kExitOk;
}

const RegisterCommand registration{Command{
    "discover", "discover [--json]",
    "Sends the discovery request out of every local IPv4 address and lists the boxes\n"
    "that answer: name, IP, netmask, gateway, whether it is a DHCP client, and the\n"
    "local address whose LAN it answered on. Takes about one second: the local\n"
    "addresses listen at the same time (those on one LAN one after another).\n"
    "When no box answers, a line on stderr says whether this PC's firewall drops the\n"
    "replies (UDP port 13579) and which command lets them in.\n\n"
    "Options:\n  --json   print a JSON array of {name, ip, netmask, gateway, dhcp, interface}\n\n"
    "Examples:\n  lumiscan-cli discover\n  lumiscan-cli discover --json\n",
    runDiscover}};

}  // namespace
}  // namespace lumiscan::cli
