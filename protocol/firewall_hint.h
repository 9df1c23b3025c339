// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/firewall_probe.h"

namespace lumiscan {

using platform::kFirewallServiceName;

// One line for a discovery that found no box at all: what the host's
// firewall does with the replies on `udpPort` and the command that lets
// them in. Nothing when the firewall is seen to let them in or there is
// none, since then the cause is elsewhere.
std::optional<std::string> firewallHint(platform::FirewallProbe& probe, std::uint16_t udpPort);

}  // namespace lumiscan
