// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace lumiscan::platform {

// The name under which the packages' firewalld service and ufw application
// profile open the protocol's port (packaging/firewalld, packaging/ufw).
inline constexpr const char* kFirewallServiceName = "lumiscan";

// Which host firewall was seen filtering inbound traffic.
enum class Firewall {
    none,       // none filters inbound traffic (seen, not guessed)
    firewalld,  // firewalld is running
    ufw,        // ufw is enabled
    nftables,   // an nftables input chain, seen in the ruleset
    unknown,    // could not be seen from here (no privileges, no tool)
};

// What that firewall does with a new inbound datagram to the port.
enum class PortVerdict { allowed, closed, unknown };

struct FirewallFinding {
    Firewall firewall = Firewall::unknown;
    PortVerdict port = PortVerdict::unknown;
    // Where the port is closed, in the firewall's own terms: firewalld's
    // zone ("public"), nftables' "family table chain" ("inet filter input").
    std::string where;
    // firewalld's service or ufw's application profile "lumiscan" is
    // installed, so it can be named in the command that opens the port.
    bool serviceInstalled = false;
};

// Looks at the host's firewall, without privileges where it can; never
// changes it. Slow (it may start the firewall's own tools), so callers ask
// only when they need the answer.
class FirewallProbe {
public:
    virtual ~FirewallProbe() = default;
    virtual FirewallFinding inspect(std::uint16_t udpPort) = 0;
};

}  // namespace lumiscan::platform
