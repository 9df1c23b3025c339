// SPDX-License-Identifier: MIT
#include "protocol/firewall_hint.h"

#include <algorithm>
#include <cctype>

namespace lumiscan {

namespace {

using platform::Firewall;
using platform::FirewallFinding;
using platform::PortVerdict;

// Names from the firewall's own output go into a command the user may
// paste; anything beyond plain name characters is left out instead.
bool isPlainName(const std::string& text) {
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

bool isPlainChainPath(const std::string& text) {
    // "family table chain"
    std::size_t start = 0;
    int words = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (!isPlainName(text.substr(start, end - start))) return false;
        ++words;
        start = end + 1;
    }
    return words == 3;
}

std::string firewalldCommand(const FirewallFinding& finding, const std::string& port) {
    std::string command = "sudo firewall-cmd";
    if (isPlainName(finding.where)) command += " --zone=" + finding.where;
    command += finding.serviceInstalled ? std::string(" --add-service=") + kFirewallServiceName
                                        : " --add-port=" + port + "/udp";
    return command + " (then once more with --permanent to keep it)";
}

std::string ufwCommand(const FirewallFinding& finding, const std::string& port) {
    return finding.serviceInstalled ? std::string("sudo ufw allow ") + kFirewallServiceName
                                    : "sudo ufw allow " + port + "/udp";
}

}  // namespace

std::optional<std::string> firewallHint(platform::FirewallProbe& probe, std::uint16_t udpPort) {
    const FirewallFinding finding = probe.inspect(udpPort);
    if (finding.firewall == Firewall::none || finding.port == PortVerdict::allowed) return std::nullopt;
    const std::string port = std::to_string(udpPort);
    const bool closed = finding.port == PortVerdict::closed;
    switch (finding.firewall) {
        case Firewall::firewalld:
            if (closed)
                return "the firewall drops the boxes' replies: firewalld's zone " +
                       (isPlainName(finding.where) ? finding.where : std::string("of this LAN")) +
                       " does not allow UDP port " + port + "; allow it with: " + firewalldCommand(finding, port);
            return "firewalld is running; if its zone for this LAN does not allow UDP port " + port +
                   ", it drops the boxes' replies; allow it with: " + firewalldCommand(finding, port);
        case Firewall::ufw:
            if (closed)
                return "the firewall drops the boxes' replies: ufw is enabled and does not allow UDP port " + port +
                       "; allow it with: " + ufwCommand(finding, port);
            return "ufw is enabled; if it does not allow UDP port " + port +
                   ", it drops the boxes' replies; allow it with: " + ufwCommand(finding, port);
        case Firewall::nftables: {
            const std::string chain = isPlainChainPath(finding.where) ? finding.where : "inet filter input";
            const std::string command = "sudo nft insert rule " + chain + " udp dport " + port + " accept";
            if (closed)
                return "the firewall drops the boxes' replies: the nftables chain " + chain +
                       " drops inbound UDP port " + port + "; allow it with: " + command;
            return "this PC's nftables rules may drop inbound UDP port " + port +
                   ", the boxes' replies; if so, allow it with: " + command;
        }
        case Firewall::unknown:
        case Firewall::none: break;
    }
    return "if this PC's firewall drops inbound UDP port " + port +
           ", the boxes' replies never arrive; allow it with: sudo firewall-cmd --add-service=" + kFirewallServiceName +
           ", sudo ufw allow " + kFirewallServiceName + ", or an nftables rule 'udp dport " + port + " accept'";
}

}  // namespace lumiscan
