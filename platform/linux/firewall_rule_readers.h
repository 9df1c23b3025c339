// SPDX-License-Identifier: MIT
#pragma once

// Readers of what the Linux firewalls say about themselves, each on the
// text its tool or file gives, so they can be tested on typed samples.
// They answer for a new inbound IPv4 UDP datagram from the LAN to `port`,
// the way the boxes' replies arrive; where a rule depends on more than
// that (an address, an interface) they answer "unknown" rather than guess.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/firewall_probe.h"

namespace lumiscan::platform {

// firewalld: `firewall-cmd --list-all-zones` and `--get-default-zone`. The
// zones that count are the default one and every active one; the first
// that keeps the port closed is named.
FirewallFinding readFirewalldZones(const std::string& allZones, const std::string& defaultZone, std::uint16_t port,
                                   const std::string& serviceName);

// ufw: ENABLED=yes in /etc/ufw/ufw.conf.
bool readUfwEnabled(const std::string& ufwConf);
// ufw: DEFAULT_INPUT_POLICY of /etc/default/ufw drops ("DROP", "REJECT");
// nothing when the file does not say.
std::optional<bool> readUfwInputPolicyDrops(const std::string& defaults);
// ufw: the "### tuple ###" lines of /etc/ufw/user.rules, first match wins;
// no rule for the port is `closed` (the default policy decides).
PortVerdict readUfwUserRules(const std::string& userRules, std::uint16_t port);

// nftables: `nft list ruleset`. Every filter base chain on the input hook
// of an ip or inet table must accept; Firewall::none when there is none.
FirewallFinding readNftRuleset(const std::string& ruleset, std::uint16_t port);

}  // namespace lumiscan::platform
