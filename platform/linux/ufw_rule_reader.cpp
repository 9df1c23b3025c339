// SPDX-License-Identifier: MIT
#include "platform/linux/firewall_rule_readers.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/linux/firewall_text.h"

namespace lumiscan::platform {

namespace {

using namespace firewall_text;

std::string shellValue(const std::string& text, const std::string& key) {
    std::string value;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        if (line.rfind(key + "=", 0) != 0) continue;
        value = line.substr(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

bool readUfwEnabled(const std::string& ufwConf) {
    std::string value = shellValue(ufwConf, "ENABLED");
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value == "yes";
}

std::optional<bool> readUfwInputPolicyDrops(const std::string& defaults) {
    const std::string value = shellValue(defaults, "DEFAULT_INPUT_POLICY");
    if (value == "DROP" || value == "REJECT") return true;
    if (value == "ACCEPT") return false;
    return std::nullopt;
}

PortVerdict readUfwUserRules(const std::string& userRules, std::uint16_t port) {
    std::istringstream in(userRules);
    const std::string marker = "### tuple ###";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(marker, 0) != 0) continue;
        // action proto dport dst sport src [dapp sapp] direction
        const auto f = words(line.substr(marker.size()));
        if (f.size() != 7 && f.size() != 9) continue;
        const std::string& action = f[0];
        const std::string& direction = f.back();
        if (action.find(':') != std::string::npos) continue;  // "route:allow": forwarded traffic
        if (direction != "in" && direction.rfind("in_", 0) != 0) continue;
        if (f[1] != "udp" && f[1] != "any") continue;
        if (f[4] != "any") continue;  // only from some source port: not a rule for the replies as such
        bool holds = f[2] == "any";
        std::size_t start = 0;
        while (!holds && start <= f[2].size()) {
            auto comma = f[2].find(',', start);
            if (comma == std::string::npos) comma = f[2].size();
            holds = portItemHolds(f[2].substr(start, comma - start), port, ':');
            start = comma + 1;
        }
        if (!holds) continue;
        const std::string kind = action.substr(0, action.find('_'));  // "allow_log" logs and allows
        if (kind == "allow" || kind == "limit") return PortVerdict::allowed;
        if (kind == "deny" || kind == "reject") return PortVerdict::closed;
    }
    return PortVerdict::closed;
}

}  // namespace lumiscan::platform
