// SPDX-License-Identifier: MIT
#include "platform/linux/firewall_rule_readers.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "platform/linux/firewall_text.h"

namespace lumiscan::platform {

namespace {

using namespace firewall_text;

struct FirewalldZone {
    std::string name;
    bool active = false;
    bool isDefault = false;
    std::map<std::string, std::string> fields;
    std::vector<std::string> richRules;
};

std::vector<FirewalldZone> firewalldZones(const std::string& text) {
    std::vector<FirewalldZone> zones;
    bool inRichRules = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (trimmed(line).empty()) continue;
        if (line[0] != ' ' && line[0] != '\t') {
            // "public (default, active)", "work (active)", "block"
            FirewalldZone zone;
            const auto open = line.find(" (");
            zone.name = trimmed(line.substr(0, open));
            if (open != std::string::npos) {
                const std::string marks = line.substr(open);
                zone.active = marks.find("active") != std::string::npos;
                zone.isDefault = marks.find("default") != std::string::npos;
            }
            zones.push_back(zone);
            inRichRules = false;
            continue;
        }
        if (zones.empty()) continue;
        const std::string entry = trimmed(line);
        if (inRichRules) {
            zones.back().richRules.push_back(entry);
            continue;
        }
        const auto colon = entry.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = entry.substr(0, colon);
        zones.back().fields[key] = trimmed(entry.substr(colon + 1));
        if (key == "rich rules") inRichRules = true;
    }
    return zones;
}

PortVerdict firewalldZoneVerdict(const FirewalldZone& zone, std::uint16_t port, const std::string& serviceName) {
    auto field = [&](const char* key) {
        auto it = zone.fields.find(key);
        return it == zone.fields.end() ? std::string() : it->second;
    };
    if (field("target") == "ACCEPT") return PortVerdict::allowed;
    for (const auto& service : words(field("services")))
        if (service == serviceName) return PortVerdict::allowed;
    for (const auto& item : words(field("ports"))) {
        const auto slash = item.find('/');
        if (slash != std::string::npos && item.substr(slash + 1) == "udp" &&
            portItemHolds(item.substr(0, slash), port, '-'))
            return PortVerdict::allowed;
    }
    // A rich rule may open the port for some sources only; that is more
    // than can be told from here.
    for (const auto& rule : zone.richRules)
        if (rule.find(std::to_string(port)) != std::string::npos || rule.find(serviceName) != std::string::npos)
            return PortVerdict::unknown;
    return PortVerdict::closed;
}

}  // namespace

FirewallFinding readFirewalldZones(const std::string& allZones, const std::string& defaultZone, std::uint16_t port,
                                   const std::string& serviceName) {
    FirewallFinding finding;
    finding.firewall = Firewall::firewalld;
    auto zones = firewalldZones(allZones);
    const std::string wantedDefault = trimmed(defaultZone);
    // The default zone first: it holds every interface no other zone claims.
    std::stable_partition(zones.begin(), zones.end(),
                          [&](const FirewalldZone& z) { return z.isDefault || z.name == wantedDefault; });
    bool anyCounted = false;
    bool anyUnknown = false;
    for (const auto& zone : zones) {
        if (!zone.active && !zone.isDefault && zone.name != wantedDefault) continue;
        anyCounted = true;
        const PortVerdict verdict = firewalldZoneVerdict(zone, port, serviceName);
        if (verdict == PortVerdict::closed) {
            finding.port = PortVerdict::closed;
            finding.where = zone.name;
            return finding;
        }
        if (verdict == PortVerdict::unknown) anyUnknown = true;
    }
    finding.port = anyCounted && !anyUnknown ? PortVerdict::allowed : PortVerdict::unknown;
    return finding;
}

}  // namespace lumiscan::platform
