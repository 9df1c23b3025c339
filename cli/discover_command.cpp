// SPDX-License-Identifier: MIT
#include <iomanip>
#include <ostream>

#include "cli/cli_session.h"
#include "cli/command_table.h"
#include "cli/json_writer.h"
#include "cli/terminal_text.h"

namespace lumiscan::cli {

namespace {

std::string hexOf(const std::uint8_t* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

int runDiscover(const Arguments&, CommandIo& io) {
    CliSession session(io);
    if (int rc = session.start(); rc != kExitOk) return rc;
    session.discover();

    const auto& table = session.network().interfaceTable();
    const auto& devices = session.state.deviceList;
    auto localOf = [&table](const DeviceRecord& d) {
        return table.valid(d.interfaceIndex) ? table.entries[static_cast<std::size_t>(d.interfaceIndex)].address.str()
                                             : std::string();
    };
    if (io.options.json) {
        JsonValue list = JsonValue::array();
        for (const auto& d : devices)
            list.push_back({{"name", d.name.view()},
                            {"ip", d.ip.view()},
                            {"netmask", d.netmask.view()},
                            {"gateway", d.gateway.view()},
                            {"dhcp", d.isDhcpClient()},
                            {"interface", localOf(d)},
                            // The six bytes the box names itself by, which survive an address change.
                            {"identity", hexOf(d.deviceId.data(), 6)},
                            {"name_hex", hexOf(reinterpret_cast<const std::uint8_t*>(d.name.view().data()),
                                               d.name.view().size())},
                            {"on_subnet", session.onLocalSubnet(d)}});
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
               << std::setw(6) << (d.isDhcpClient() ? "yes" : "no") << localOf(d)
               << (session.onLocalSubnet(d) ? "" : " (outside this PC's subnet)") << "\n";
    }
    return kExitOk;
}

}  // namespace

Command discoverCommand() {
    return Command{
        "discover",
        "list the boxes that answer",
        {},
        {},
        "Sends the discovery request out of every local IPv4 address and lists the boxes\n"
        "that answer: name, IP, netmask, gateway, whether it is a DHCP client, and the\n"
        "local address whose LAN it answered on. Takes about one second: the local\n"
        "addresses listen at the same time (those on one LAN one after another).\n"
        "When no box answers, a line on stderr says whether this PC's firewall drops the\n"
        "replies (UDP port 13579) and which command lets them in; no box is not an error\n"
        "(exit 0).\n"
        "With --json: an array of {name, ip, netmask, gateway, dhcp, interface, identity,\n"
        "name_hex, on_subnet}; identity is the box's six identity bytes in hex, name_hex\n"
        "the bytes of its name as sent, on_subnet whether this PC reaches it straight.\n",
        "lumiscan-cli discover\nlumiscan-cli discover --json\nlumiscan-cli --interface eth1 discover\n",
        true,
        {},
        runDiscover};
}

}  // namespace lumiscan::cli
