// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/firewall_probe.h"

namespace lumiscan::platform {

// Where the Linux firewalls keep what the probe reads; a test points them
// at a folder of its own.
struct LinuxFirewallPaths {
    std::string firewalldRunDir = "/run/firewalld";
    std::string ufwConf = "/etc/ufw/ufw.conf";
    std::string ufwDefaults = "/etc/default/ufw";
    std::string ufwUserRules = "/etc/ufw/user.rules";
    std::string ufwApplications = "/etc/ufw/applications.d";
};

// firewalld first (asked through firewall-cmd, which answers queries over
// D-Bus without root), then ufw (its world-readable settings; its rules
// only when they can be read), then, for root only, the nftables ruleset.
// Every tool is run by fixed words without a shell and ends within
// kToolTimeLimit.
class LinuxFirewallProbe final : public FirewallProbe {
public:
    LinuxFirewallProbe() = default;
    explicit LinuxFirewallProbe(LinuxFirewallPaths paths, bool mayReadRuleset)
        : paths_(std::move(paths)), mayReadRuleset_(mayReadRuleset) {}

    FirewallFinding inspect(std::uint16_t udpPort) override;

    static constexpr std::chrono::milliseconds kToolTimeLimit{5000};

private:
    std::optional<FirewallFinding> firewalld(std::uint16_t port);
    std::optional<FirewallFinding> ufw(std::uint16_t port);
    std::optional<FirewallFinding> nftables(std::uint16_t port);

    LinuxFirewallPaths paths_;
    bool mayReadRuleset_ = defaultMayReadRuleset();
    static bool defaultMayReadRuleset();
};

}  // namespace lumiscan::platform
