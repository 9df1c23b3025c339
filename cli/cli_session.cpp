#include "cli/cli_session.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "protocol/discovery.h"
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
      stack_(commandIo.platform.makeNetworkStack()),
      random_(commandIo.platform.makeRandomSource()),
      network_(stack_, clock, *random_),
      transactions_(state, network_, console_) {}

std::string& CliSession::interfaceFilter() {
    static std::string filter;
    return filter;
}

std::vector<platform::LocalAddress> CliSession::ChosenInterfaceStack::localAddresses() {
    auto all = inner->localAddresses();
    const std::string& wanted = interfaceFilter();
    if (wanted.empty()) return all;
    std::vector<platform::LocalAddress> chosen;
    for (const auto& a : all)
        if (wire::addressText(a.octets) == wanted) chosen.push_back(a);
    return chosen;
}

bool CliSession::start() {
    if (!network_.startNetwork()) {
        io.err << "lumiscan-cli: the network layer could not be started\n";
        return false;
    }
    if (network_.interfaceTable().interfaceCount() == 0) {
        if (!interfaceFilter().empty())
            io.err << "lumiscan-cli: no network interface that is up has the address " << interfaceFilter()
                   << "; 'ip -4 addr' lists this PC's addresses\n";
        else
            io.err << "lumiscan-cli: no network interface with an IPv4 address is up; "
                      "connect this PC to the LAN of the boxes and try again\n";
        return false;
    }
    // Another program that holds the port without sharing it keeps our
    // receive sockets from binding: say so instead of reporting an empty LAN.
    const auto conflicts = stack_.portConflicts();
    if (network_.receivingEntries() == 0) {
        if (!conflicts.empty())
            io.err << "lumiscan-cli: port " << wire::kPort
                   << " is in use by another program; close it and try again ('ss -ulpn sport = :" << wire::kPort
                   << "' shows which)\n";
        else
            io.err << "lumiscan-cli: no socket could be opened on UDP port " << wire::kPort
                   << "; check the system's limits on open files and try again\n";
        return false;
    }
    for (const auto& conflict : conflicts) {
        const std::string address = wire::addressText(conflict.address.octets);
        io.err << "lumiscan-cli: port " << wire::kPort << " on " << address << " is in use by another program: "
               << (conflict.unicast && conflict.group ? "no box on that LAN can be heard"
                   : conflict.group                   ? "replies sent to the group 224.0.0.1 cannot be heard"
                                                      : "replies sent straight to " + address + " cannot be heard")
               << "; close it and try again\n";
    }
    return true;
}

void CliSession::discover() { discoverDevices(network_, state.deviceList, 3, 3); }

int CliSession::selectDevice(const std::string& ip) {
    if (!isAddressText(ip)) {
        io.err << "lumiscan-cli: '" << ip << "' is not an IPv4 address like 198.18.1.20\n";
        return kExitUsage;
    }
    if (!start()) return kExitFailed;
    state.selectedIp = ip;
    state.selectedAddress = ip;
    discover();
    if (!state.findSelectedDevice()) {
        // A discovery reads 32 replies per local address; on a LAN with more
        // boxes the one asked for may simply not have been among them.
        std::vector<int> perEntry(static_cast<std::size_t>(network_.interfaceTable().interfaceCount()), 0);
        for (const auto& record : state.deviceList)
            if (network_.interfaceTable().valid(record.interfaceIndex))
                ++perEntry[static_cast<std::size_t>(record.interfaceIndex)];
        const bool crowded = std::find(perEntry.begin(), perEntry.end(), kRepliesPerDiscovery) != perEntry.end();
        if (crowded)
            io.err << "lumiscan-cli: no device answered at " << ip << " among the " << kRepliesPerDiscovery
                   << " replies a discovery reads per local address; more boxes than that answer on this LAN, "
                      "so try again: which ones are read first can change\n";
        else
            io.err << "lumiscan-cli: no device answered at " << ip << ": is it on this LAN? "
                   << "(lumiscan-cli discover lists the boxes that answer)\n";
        return kExitNotFound;
    }
    return kExitOk;
}

bool isAddressText(const std::string& text) {
    auto octets = wire::addressOctets(text);
    return octets && wire::addressText(*octets) == text;
}

std::optional<std::string> readPassword(CommandIo& io, const std::string& prompt) {
    std::string line;
    platform::Terminal& input = io.platform.terminal();
    const bool terminal = &io.in == &std::cin && input.inputIsTerminal();
    if (!terminal) {
        if (!std::getline(io.in, line)) return std::nullopt;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
    io.err << prompt << std::flush;
    input.setInputEcho(false);
    bool ok = static_cast<bool>(std::getline(io.in, line));
    input.setInputEcho(true);
    io.err << "\n";
    if (!ok) return std::nullopt;
    return line;
}

}  // namespace lumiscan::cli
