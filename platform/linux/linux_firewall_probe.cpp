// SPDX-License-Identifier: MIT
#include "platform/linux/linux_firewall_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/linux/firewall_rule_readers.h"
#include "platform/linux/program_output.h"

namespace lumiscan::platform {

namespace {

std::optional<std::string> fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

bool LinuxFirewallProbe::defaultMayReadRuleset() { return ::geteuid() == 0; }

FirewallFinding LinuxFirewallProbe::inspect(std::uint16_t udpPort) {
    if (auto found = firewalld(udpPort)) return *found;
    if (auto found = ufw(udpPort)) return *found;
    if (auto found = nftables(udpPort)) return *found;
    return {};  // unknown
}

std::optional<FirewallFinding> LinuxFirewallProbe::firewalld(std::uint16_t port) {
    // firewalld keeps this folder while it runs; without it, it is not
    // running, and starting firewall-cmd (slow) would only say so.
    if (!exists(paths_.firewalldRunDir)) return std::nullopt;
    auto state = runSystemTool({"firewall-cmd", "--state"}, kToolTimeLimit);
    if (state && state->exitCode != 0) return std::nullopt;  // "not running"
    FirewallFinding unknown;
    unknown.firewall = Firewall::firewalld;
    if (!state) return unknown;  // its tool is missing or hangs: the folder says it runs
    const auto service =
        runSystemTool({"firewall-cmd", std::string("--info-service=") + kFirewallServiceName}, kToolTimeLimit);
    unknown.serviceInstalled = service && service->exitCode == 0;
    auto zones = runSystemTool({"firewall-cmd", "--list-all-zones"}, kToolTimeLimit);
    auto defaultZone = runSystemTool({"firewall-cmd", "--get-default-zone"}, kToolTimeLimit);
    if (!zones || zones->exitCode != 0) return unknown;
    auto finding = readFirewalldZones(zones->out, defaultZone && defaultZone->exitCode == 0 ? defaultZone->out : "",
                                      port, kFirewallServiceName);
    finding.serviceInstalled = unknown.serviceInstalled;
    return finding;
}

std::optional<FirewallFinding> LinuxFirewallProbe::ufw(std::uint16_t port) {
    auto conf = fileText(paths_.ufwConf);
    if (!conf || !readUfwEnabled(*conf)) return std::nullopt;
    FirewallFinding finding;
    finding.firewall = Firewall::ufw;
    finding.serviceInstalled = exists(paths_.ufwApplications + "/" + kFirewallServiceName);
    if (auto defaults = fileText(paths_.ufwDefaults)) {
        if (readUfwInputPolicyDrops(*defaults) == false) {
            finding.port = PortVerdict::allowed;
            return finding;
        }
    }
    // Readable by root only on a stock system.
    if (auto rules = fileText(paths_.ufwUserRules)) finding.port = readUfwUserRules(*rules, port);
    return finding;
}

std::optional<FirewallFinding> LinuxFirewallProbe::nftables(std::uint16_t port) {
    if (!mayReadRuleset_) return std::nullopt;
    auto ruleset = runSystemTool({"nft", "list", "ruleset"}, kToolTimeLimit);
    if (!ruleset || ruleset->exitCode != 0) return std::nullopt;
    return readNftRuleset(ruleset->out, port);
}

}  // namespace lumiscan::platform
