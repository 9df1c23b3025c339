// SPDX-License-Identifier: MIT
#include "cli/cli_session.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iostream>
#include <vector>

#include "cli/password_prompt.h"
#include "cli/terminal_text.h"
#include "base/parse_ipv4.h"
#include "base/subnet.h"
#include "protocol/discovery.h"
#include "protocol/firewall_hint.h"
#include "protocol/wire_format.h"

namespace lumiscan::cli {

namespace {
// Datagrams one discovery handles per local address.
constexpr int kRepliesPerDiscovery = 32;
}  // namespace

CliSession::CliSession(CommandIo& commandIo)
    : io(commandIo),
      clockOwner(commandIo.platform.makeClock()),
      clock(*clockOwner),
      stack_(commandIo.platform.makeNetworkStack(), commandIo.options.interface),
      random_(commandIo.platform.makeRandomSource()),
      console_(commandIo.options.verbose),
      network_(stack_, clock, *random_),
      transactions_(state, network_, console_),
      firewall_(commandIo.platform.makeFirewallProbe()) {}

std::vector<platform::LocalAddress> CliSession::ChosenInterfaceStack::localAddresses() {
    auto all = inner->localAddresses();
    chosen.clear();
    for (const auto& a : all)
        if (wanted_.empty() || wire::addressText(a.octets) == wanted_ || a.interfaceName == wanted_)
            chosen.push_back(a);
    return chosen;
}

const platform::LocalAddress* CliSession::localAddressOfBox() {
    const DeviceRecord* record = state.findSelectedDevice();
    const InterfaceTable& table = network_.interfaceTable();
    if (record == nullptr || !table.valid(record->interfaceIndex)) return nullptr;
    const std::string local = table.entries[static_cast<std::size_t>(record->interfaceIndex)].address.str();
    for (const auto& a : stack_.chosen)
        if (wire::addressText(a.octets) == local) return &a;
    return nullptr;
}

int CliSession::start() {
    if (!network_.startNetwork()) {
        io.err << "lumiscan-cli: the network layer could not be started\n";
        return kExitFailed;
    }
    if (network_.interfaceTable().interfaceCount() == 0) {
        const std::string& wanted = io.options.interface;
        if (!wanted.empty()) {
            io.err << "lumiscan-cli: --interface " << wanted << " is no address or interface of this PC that is up; '"
                   << io.platform.hostCommands().addressList << "' lists this PC's addresses\n";
            return kExitUsage;
        }
        io.err << "lumiscan-cli: no network interface with an IPv4 address is up; "
                  "connect this PC to the LAN of the boxes and try again\n";
        return kExitFailed;
    }
    // Another program that holds the port without sharing it keeps our
    // receive sockets from binding: say so instead of reporting an empty LAN.
    const auto conflicts = stack_.portConflicts();
    if (network_.receivingEntries() == 0) {
        if (!conflicts.empty())
            io.err << "lumiscan-cli: port " << wire::kPort << " is in use by another program; close it and try again ('"
                   << io.platform.hostCommands().portOwner << "' shows which)\n";
        else
            io.err << "lumiscan-cli: no socket could be opened on UDP port " << wire::kPort
                   << "; check the system's limits on open files and try again\n";
        return kExitFailed;
    }
    for (const auto& conflict : conflicts) {
        const std::string address = wire::addressText(conflict.address.octets);
        io.err << "lumiscan-cli: port " << wire::kPort << " on " << address << " is in use by another program: "
               << (conflict.unicast && conflict.group ? "no box on that LAN can be heard"
                   : conflict.group                   ? "replies sent to the group 224.0.0.1 cannot be heard"
                                                      : "replies sent straight to " + address + " cannot be heard")
               << "; close it and try again\n";
    }
    return kExitOk;
}

void CliSession::discover() { discoverDevices(network_, state.deviceList, 3, 3); }

void CliSession::explainEmptyDiscovery() {
    if (!state.deviceList.empty()) return;
    if (auto hint = firewallHint(*firewall_, wire::kPort)) io.err << "lumiscan-cli: " << *hint << "\n";
}

namespace {

using Ipv4 = std::array<std::uint8_t, 4>;

// As the window's address controls take a text: one that is no address
// reads as 255.255.255.255.
Ipv4 octetsOf(std::string_view text) {
    std::uint32_t networkOrder = 0xFFFFFFFFu;
    parseIpv4(text, &networkOrder);
    Ipv4 octets{};
    std::memcpy(octets.data(), &networkOrder, octets.size());
    return octets;
}

// "198.18.1.0/24", or with the netmask written out when it is no prefix.
std::string subnetText(const Ipv4& address, const Ipv4& netmask) {
    Ipv4 network{};
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        network[k] = static_cast<std::uint8_t>(address[k] & netmask[k]);
        mask = (mask << 8) | netmask[k];
    }
    const int prefix = std::popcount(mask);
    const bool isPrefix = prefix == 0 || mask == ~((std::uint32_t{1} << (32 - prefix)) - 1);
    return wire::addressText(network) +
           (isPrefix ? "/" + std::to_string(prefix) : " netmask " + wire::addressText(netmask));
}

}  // namespace

bool CliSession::onLocalSubnet(const DeviceRecord& record) const {
    const InterfaceTable& table = network_.interfaceTable();
    if (!table.valid(record.interfaceIndex)) return true;
    const Ipv4 local = octetsOf(table.entries[static_cast<std::size_t>(record.interfaceIndex)].address.view());
    return onSameSubnet(local, octetsOf(record.ip.view()), octetsOf(record.netmask.view()));
}

int CliSession::checkLocalSubnet() {
    const DeviceRecord* record = state.findSelectedDevice();
    const InterfaceTable& table = network_.interfaceTable();
    if (record == nullptr || !table.valid(record->interfaceIndex)) return kExitOk;
    if (onLocalSubnet(*record)) return kExitOk;
    const Ipv4 local = octetsOf(table.entries[static_cast<std::size_t>(record->interfaceIndex)].address.view());
    const Ipv4 netmask = octetsOf(record->netmask.view());
    const std::string subnet = subnetText(local, netmask);
    io.err << "lumiscan-cli: the box " << terminalText(record->name.view()) << " at " << record->ip.str()
           << " is outside this PC's subnet " << subnet << " (this PC is " << wire::addressText(local)
           << " on that LAN): its shares and web pages cannot be reached from here; only its LAN settings can be "
              "changed, with 'lumiscan-cli set-static' (to an address in "
           << subnet << ") or 'lumiscan-cli set-dhcp'\n";
    return kExitFailed;
}

std::optional<std::string> boxArgumentError(const std::string& box) {
    if (box.empty()) return "an empty text names no box; give its IPv4 address or its name";
    if (box.find_first_not_of("0123456789.") == std::string::npos && !isAddressText(box))
        return "'" + box + "' is not an IPv4 address like 198.18.1.20";
    return std::nullopt;
}

int CliSession::selectDevice(const std::string& box) {
    if (auto why = boxArgumentError(box)) {
        io.err << "lumiscan-cli: " << *why << "\n";
        return kExitUsage;
    }
    if (int rc = start(); rc != kExitOk) return rc;
    discover();
    const bool byAddress = isAddressText(box);
    if (byAddress) {
        state.selectedIp = box;
    } else {
        // A name is matched byte for byte, as the box sent it.
        std::vector<const DeviceRecord*> named;
        for (const auto& record : state.deviceList)
            if (record.name.view() == box) named.push_back(&record);
        if (named.size() > 1) {
            io.err << "lumiscan-cli: " << named.size() << " boxes answer with the name " << terminalText(box)
                   << "; name one by its address:\n";
            for (const auto* record : named) io.err << "  " << record->ip.str() << "\n";
            return kExitFailed;
        }
        if (named.size() == 1) state.selectedIp = named.front()->ip;
    }
    state.selectedAddress = state.selectedIp;
    if (state.selectedIp.empty() || !state.findSelectedDevice()) {
        const std::string what = byAddress ? "at " + box : "with the name " + terminalText(box);
        // A discovery reads 32 replies per local address; on a LAN with more
        // boxes the one asked for may simply not have been among them.
        std::vector<int> perEntry(static_cast<std::size_t>(network_.interfaceTable().interfaceCount()), 0);
        for (const auto& record : state.deviceList)
            if (network_.interfaceTable().valid(record.interfaceIndex))
                ++perEntry[static_cast<std::size_t>(record.interfaceIndex)];
        const bool crowded = std::find(perEntry.begin(), perEntry.end(), kRepliesPerDiscovery) != perEntry.end();
        if (crowded)
            io.err << "lumiscan-cli: no device answered " << what << " among the " << kRepliesPerDiscovery
                   << " replies a discovery reads per local address; more boxes than that answer on this LAN, "
                      "so try again: which ones are read first can change\n";
        else
            io.err << "lumiscan-cli: no device answered " << what << ": is it on this LAN? "
                   << "(lumiscan-cli discover lists the boxes that answer)\n";
        explainEmptyDiscovery();
        return kExitNotFound;
    }
    return kExitOk;
}

bool isAddressText(const std::string& text) {
    auto octets = wire::addressOctets(text);
    return octets && wire::addressText(*octets) == text;
}

std::optional<std::string> readPassword(CommandIo& io, const std::string& prompt) {
    platform::Terminal& terminal = io.platform.terminal();
    const bool onTerminal = io.inputIsTerminal;
    return readPasswordLine(io.in, io.err, terminal, onTerminal, prompt);
}

}  // namespace lumiscan::cli
