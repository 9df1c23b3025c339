// SPDX-License-Identifier: MIT
#pragma once

#include "platform/firewall_probe.h"

namespace lumiscan::platform {

// The installer adds the inbound rule for UDP 13579 that Windows' firewall
// needs (docs/windows.md says what to do without it). Its state cannot be
// read without privileges, so the command line gives no firewall hint on
// Windows rather than one that names Linux tools.
class WindowsFirewallProbe final : public FirewallProbe {
public:
    FirewallFinding inspect(std::uint16_t) override { return {Firewall::none, PortVerdict::allowed, {}, false}; }
};

}  // namespace lumiscan::platform
