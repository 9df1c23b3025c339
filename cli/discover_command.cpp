// SPDX-License-Identifier: MIT
#include <chrono>
#include <iomanip>
#include <map>
#include <ostream>

#include "cli/box_text.h"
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

JsonValue boxJson(CommandIo& io, CliSession& session, const DeviceRecord& d, const std::string& local) {
    return {{"name", decodedBoxText(io, d.name.view())},
            {"ip", d.ip.view()},
            {"netmask", d.netmask.view()},
            {"gateway", d.gateway.view()},
            {"dhcp", d.isDhcpClient()},
            {"interface", local},
            // The six bytes the box names itself by, which survive an address change.
            {"identity", hexOf(d.deviceId.data(), 6)},
            // Which of the two discovery replies it sent: "plain" (opcode 2) or "extended" (opcode 7).
            {"reply", d.extendedReply ? "extended" : "plain"},
            {"name_hex", hexOf(reinterpret_cast<const std::uint8_t*>(d.name.view().data()), d.name.view().size())},
            {"on_subnet", session.onLocalSubnet(d)}};
}

// Between two rounds of the watch: the boxes answer within a second, and a
// box that restarts is away for longer than this.
constexpr std::chrono::milliseconds kWatchPause{2000};

// Discovers again and again and prints each box that appears or leaves
// (by its identity and address), as a line or a JSON line, until the
// program is interrupted.
int watch(CommandIo& io, CliSession& session) {
    std::map<std::string, std::pair<JsonValue, std::string>> present;  // identity and address -> the box
    for (int round = 0; !io.watchRounds || round < *io.watchRounds; ++round) {
        if (round > 0) session.clock.sleepFor(kWatchPause);
        session.discover();
        const auto& table = session.network().interfaceTable();
        std::map<std::string, std::pair<JsonValue, std::string>> now;
        for (const auto& d : session.state.deviceList) {
            const std::string local = table.valid(d.interfaceIndex)
                                          ? table.entries[static_cast<std::size_t>(d.interfaceIndex)].address.str()
                                          : std::string();
            now[hexOf(d.deviceId.data(), 6) + " " + d.ip.str()] = {
                boxJson(io, session, d, local), shownBoxText(io, d.name.view()) + " " + d.ip.str() + " on " + local};
        }
        auto say = [&io](const char* event, const JsonValue& box, const std::string& line) {
            if (io.options.json) {
                JsonValue object = {{"event", event}};
                object.update(box);
                io.out << jsonDocument(object);
            } else {
                io.out << (std::string(event) == "appeared" ? "+ " : "- ") << line << "\n";
            }
            io.out.flush();
        };
        for (auto it = present.begin(); it != present.end();) {
            if (now.count(it->first) == 0) {
                say("left", it->second.first, it->second.second);
                it = present.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& [key, box] : now)
            if (present.count(key) == 0) {
                say("appeared", box.first, box.second);
                present[key] = box;
            }
        if (!io.out) return kExitFailed;
    }
    return kExitOk;
}

int runDiscover(const Arguments& parsed, CommandIo& io) {
    CliSession session(io);
    if (int rc = session.start(); rc != kExitOk) return rc;
    if (parsed.has("--watch")) return watch(io, session);
    session.discover();

    const auto& table = session.network().interfaceTable();
    const auto& devices = session.state.deviceList;
    auto localOf = [&table](const DeviceRecord& d) {
        return table.valid(d.interfaceIndex) ? table.entries[static_cast<std::size_t>(d.interfaceIndex)].address.str()
                                             : std::string();
    };
    if (io.options.json) {
        JsonValue list = JsonValue::array();
        for (const auto& d : devices) list.push_back(boxJson(io, session, d, localOf(d)));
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
    io.out << padded("Name", 24) << std::left << std::setw(16) << "IP" << std::setw(16) << "Netmask" << std::setw(16)
           << "Gateway" << std::setw(6) << "DHCP"
           << "Interface\n";
    for (const auto& d : devices) {
        // Name, netmask and gateway are the box's own texts.
        // Padded by the columns the name takes: a Big5 name's characters are two wide.
        io.out << padded(shownBoxText(io, d.name.view()), 24) << std::left << std::setw(16) << d.ip.str()
               << std::setw(16) << terminalText(d.netmask.view()) << std::setw(16) << terminalText(d.gateway.view())
               << std::setw(6) << (d.isDhcpClient() ? "yes" : "no") << localOf(d)
               << (session.onLocalSubnet(d) ? "" : " (outside this PC's subnet)") << "\n";
    }
    return kExitOk;
}

}  // namespace

Command discoverCommand() {
    return Command{"discover",
                   "list the boxes that answer",
                   {},
                   {{"--watch", "",
                     "discover again every two seconds and print each box that appears or leaves,\n"
                     "until interrupted (JSON lines with --json)"}},
                   "Sends the discovery request out of every local IPv4 address and lists the boxes\n"
                   "that answer: name, IP, netmask, gateway, whether it is a DHCP client, and the\n"
                   "local address whose LAN it answered on. Takes about one second: the local\n"
                   "addresses listen at the same time (those on one LAN one after another).\n"
                   "When no box answers, a line on stderr says whether this PC's firewall drops the\n"
                   "replies (UDP port 13579) and which command lets them in; no box is not an error\n"
                   "(exit 0).\n"
                   "With --json: an array of {name, ip, netmask, gateway, dhcp, interface, identity,\n"
                   "reply, name_hex, on_subnet}; identity is the box's six identity bytes in hex,\n"
                   "reply \"plain\" or \"extended\" (the discovery reply it sent), name_hex the bytes\n"
                   "of its name as sent, on_subnet whether this PC reaches it straight.\n",
                   "lumiscan-cli discover\nlumiscan-cli discover --json\nlumiscan-cli --interface eth1 discover\n"
                   "lumiscan-cli discover --watch --json\n",
                   true,
                   {},
                   runDiscover};
}

}  // namespace lumiscan::cli
