// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/firewall_rule_readers.h"
#include "platform/linux/linux_firewall_probe.h"

using namespace lumiscan::platform;
namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t kPort = 13579;

// --- firewalld: firewall-cmd --list-all-zones, as firewalld 1.x prints it --

std::string zone(const std::string& header, const std::string& target, const std::string& services,
                 const std::string& ports, const std::string& richRules = "") {
    return header + "\n  target: " + target + "\n  icmp-block-inversion: no\n  interfaces: eth0\n  sources: \n" +
           "  services: " + services + "\n  ports: " + ports + "\n  protocols: \n  forward: yes\n" +
           "  masquerade: no\n  forward-ports: \n  source-ports: \n  icmp-blocks: \n  rich rules: \n" + richRules +
           "\n";
}

TEST(FirewalldZones, TheDefaultAndActiveZonesMustAllowThePort) {
    const std::string blockZone = zone("block", "%%REJECT%%", "", "");
    struct Case {
        const char* name;
        std::string zones;
        std::string defaultZone;
        PortVerdict port;
        const char* where;
    } cases[] = {
        {"stock public zone", blockZone + zone("public (default, active)", "default", "dhcpv6-client ssh", ""),
         "public", PortVerdict::closed, "public"},
        {"service added", zone("public (default, active)", "default", "dhcpv6-client lumiscan ssh", ""), "public",
         PortVerdict::allowed, ""},
        {"port added", zone("public (default, active)", "default", "ssh", "8080/tcp 13579/udp"), "public",
         PortVerdict::allowed, ""},
        {"port range", zone("public (default, active)", "default", "ssh", "13000-14000/udp"), "public",
         PortVerdict::allowed, ""},
        {"tcp only", zone("public (default, active)", "default", "ssh", "13579/tcp"), "public", PortVerdict::closed,
         "public"},
        {"trusted zone", zone("trusted (default, active)", "ACCEPT", "", ""), "trusted", PortVerdict::allowed, ""},
        {"an inactive zone does not count",
         zone("public (default, active)", "default", "lumiscan", "") + zone("work", "default", "", ""), "public",
         PortVerdict::allowed, ""},
        {"an active zone of another interface closes it",
         zone("public (default, active)", "default", "lumiscan", "") + zone("home (active)", "default", "ssh", ""),
         "public", PortVerdict::closed, "home"},
        {"older firewalld marks the default zone only through --get-default-zone",
         zone("public (active)", "default", "ssh", ""), "public\n", PortVerdict::closed, "public"},
        {"a rich rule for the port cannot be judged",
         zone("public (default, active)", "default", "ssh", "",
              "\trule family=\"ipv4\" source address=\"198.18.1.0/24\" port port=\"13579\" protocol=\"udp\" accept"),
         "public", PortVerdict::unknown, ""},
        {"no zones listed", "", "", PortVerdict::unknown, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto finding = readFirewalldZones(c.zones, c.defaultZone, kPort, "lumiscan");
        EXPECT_EQ(finding.firewall, Firewall::firewalld);
        EXPECT_EQ(finding.port, c.port);
        EXPECT_EQ(finding.where, c.where);
    }
}

// --- ufw ------------------------------------------------------------------

TEST(UfwFiles, EnabledAndTheDefaultInputPolicy) {
    EXPECT_TRUE(
        readUfwEnabled("# /etc/ufw/ufw.conf\n#\n\n# Set to yes to start on boot.\nENABLED=yes\nLOGLEVEL=low\n"));
    EXPECT_FALSE(readUfwEnabled("ENABLED=no\nLOGLEVEL=low\n"));
    EXPECT_FALSE(readUfwEnabled("#ENABLED=yes\n"));
    EXPECT_EQ(readUfwInputPolicyDrops("IPV6=yes\nDEFAULT_INPUT_POLICY=\"DROP\"\nDEFAULT_OUTPUT_POLICY=\"ACCEPT\"\n"),
              true);
    EXPECT_EQ(readUfwInputPolicyDrops("DEFAULT_INPUT_POLICY=\"REJECT\"\n"), true);
    EXPECT_EQ(readUfwInputPolicyDrops("DEFAULT_INPUT_POLICY=\"ACCEPT\"\n"), false);
    EXPECT_EQ(readUfwInputPolicyDrops("IPV6=yes\n"), std::nullopt);
}

std::string userRules(const std::string& tuples) {
    return "*filter\n:ufw-user-input - [0:0]\n:ufw-user-output - [0:0]\n\n### RULES ###\n\n" + tuples +
           "\n### END RULES ###\nCOMMIT\n";
}

TEST(UfwFiles, TheFirstRuleForTheInboundUdpPortDecides) {
    struct Case {
        const char* name;
        std::string tuples;
        PortVerdict port;
    } cases[] = {
        {"no rules", "", PortVerdict::closed},
        {"ssh only",
         "### tuple ### allow tcp 22 0.0.0.0/0 any 0.0.0.0/0 OpenSSH - in\n"
         "-A ufw-user-input -p tcp --dport 22 -m comment --comment 'dapp_OpenSSH' -j ACCEPT\n",
         PortVerdict::closed},
        {"ufw allow lumiscan",
         "### tuple ### allow udp 13579 0.0.0.0/0 any 0.0.0.0/0 lumiscan - in\n"
         "-A ufw-user-input -p udp --dport 13579 -m comment --comment 'dapp_lumiscan' -j ACCEPT\n",
         PortVerdict::allowed},
        {"ufw allow 13579/udp", "### tuple ### allow udp 13579 0.0.0.0/0 any 0.0.0.0/0 in\n", PortVerdict::allowed},
        {"ufw allow 13579 (both protocols)", "### tuple ### allow any 13579 0.0.0.0/0 any 0.0.0.0/0 in\n",
         PortVerdict::allowed},
        {"a range and a list", "### tuple ### allow udp 5353,13000:14000 0.0.0.0/0 any 0.0.0.0/0 in\n",
         PortVerdict::allowed},
        {"from the LAN on one interface", "### tuple ### allow udp 13579 0.0.0.0/0 any 198.18.1.0/24 in_eth0\n",
         PortVerdict::allowed},
        {"tcp only", "### tuple ### allow tcp 13579 0.0.0.0/0 any 0.0.0.0/0 in\n", PortVerdict::closed},
        {"outbound only", "### tuple ### allow udp 13579 0.0.0.0/0 any 0.0.0.0/0 out\n", PortVerdict::closed},
        {"a deny first",
         "### tuple ### deny udp 13579 0.0.0.0/0 any 0.0.0.0/0 in\n"
         "### tuple ### allow udp 13579 0.0.0.0/0 any 0.0.0.0/0 in\n",
         PortVerdict::closed},
        {"logged allow", "### tuple ### allow_log udp 13579 0.0.0.0/0 any 0.0.0.0/0 in\n", PortVerdict::allowed},
        {"routed traffic is not ours", "### tuple ### route:allow udp 13579 0.0.0.0/0 any 0.0.0.0/0 in\n",
         PortVerdict::closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readUfwUserRules(userRules(c.tuples), kPort), c.port);
    }
}

// --- nftables: nft list ruleset ---------------------------------------------

std::string inetInput(const std::string& policy, const std::string& rules) {
    return "table inet filter {\n\tchain input {\n\t\ttype filter hook input priority filter; policy " + policy +
           ";\n" + rules +
           "\t}\n\n\tchain forward {\n\t\ttype filter hook forward priority filter; policy drop;\n"
           "\t}\n\n\tchain output {\n\t\ttype filter hook output priority filter; policy accept;\n\t}\n}\n";
}

TEST(NftRuleset, EveryInputChainMustAcceptANewUdpDatagramToThePort) {
    struct Case {
        const char* name;
        std::string ruleset;
        Firewall firewall;
        PortVerdict port;
        const char* where;
    } cases[] = {
        {"empty ruleset", "", Firewall::none, PortVerdict::allowed, ""},
        {"only output and nat chains",
         "table ip nat {\n\tchain postrouting {\n\t\ttype nat hook postrouting priority srcnat; policy accept;\n"
         "\t\toifname \"eth0\" masquerade\n\t}\n}\n",
         Firewall::none, PortVerdict::allowed, ""},
        {"Debian's stock /etc/nftables.conf", inetInput("accept", ""), Firewall::nftables, PortVerdict::allowed, ""},
        {"a drop rule for the port", inetInput("accept", "\t\tudp dport 13579 counter packets 4 bytes 400 drop\n"),
         Firewall::nftables, PortVerdict::closed, "inet filter input"},
        {"a workstation's policy drop",
         inetInput("drop",
                   "\t\tct state established,related accept\n\t\tct state invalid drop\n\t\tiif \"lo\" accept\n"
                   "\t\tip protocol icmp accept\n\t\tmeta l4proto ipv6-icmp accept\n\t\ttcp dport 22 accept\n"),
         Firewall::nftables, PortVerdict::closed, "inet filter input"},
        {"policy drop with the port let in",
         inetInput("drop",
                   "\t\tct state established,related accept\n\t\tiif \"lo\" accept\n"
                   "\t\tudp dport { 5353, 13579 } accept\n"),
         Firewall::nftables, PortVerdict::allowed, ""},
        {"a range", inetInput("drop", "\t\tmeta l4proto udp udp dport 13000-14000 accept\n"), Firewall::nftables,
         PortVerdict::allowed, ""},
        {"reject with an icmp type", inetInput("accept", "\t\tmeta l4proto udp reject with icmp port-unreachable\n"),
         Firewall::nftables, PortVerdict::closed, "inet filter input"},
        {"a named set",
         "table inet filter {\n\tset lan_ports {\n\t\ttype inet_service\n\t\telements = { 137, 138,\n"
         "\t\t\t     13579 }\n\t}\n\n\tchain input {\n\t\ttype filter hook input priority filter; policy drop;\n"
         "\t\tudp dport @lan_ports accept\n\t}\n}\n",
         Firewall::nftables, PortVerdict::allowed, ""},
        {"a jump to a chain that accepts",
         "table inet filter {\n\tchain lan {\n\t\tudp dport 13579 accept\n\t}\n\n\tchain input {\n"
         "\t\ttype filter hook input priority filter; policy drop;\n\t\tjump lan\n\t}\n}\n",
         Firewall::nftables, PortVerdict::allowed, ""},
        {"a jump that returns to the policy",
         "table inet filter {\n\tchain lan {\n\t\ttcp dport 445 accept\n\t}\n\n\tchain input {\n"
         "\t\ttype filter hook input priority filter; policy drop;\n\t\tjump lan\n\t}\n}\n",
         Firewall::nftables, PortVerdict::closed, "inet filter input"},
        {"iptables-nft's translation",
         "table ip filter {\n\tchain INPUT {\n\t\ttype filter hook input priority filter; policy accept;\n"
         "\t\tmeta l4proto udp udp dport 13579 counter packets 0 bytes 0 drop\n\t}\n}\n",
         Firewall::nftables, PortVerdict::closed, "ip filter INPUT"},
        {"two tables: one accepts, the other drops",
         inetInput("accept", "") +
             "table ip guard {\n\tchain in {\n\t\ttype filter hook input priority 10; policy drop;\n\t}\n}\n",
         Firewall::nftables, PortVerdict::closed, "ip guard in"},
        {"an address match cannot be judged", inetInput("drop", "\t\tip saddr 198.18.1.0/24 accept\n"),
         Firewall::nftables, PortVerdict::unknown, ""},
        {"an address match that ends the same either way", inetInput("accept", "\t\tip saddr 198.18.9.9 accept\n"),
         Firewall::nftables, PortVerdict::allowed, ""},
        {"a verdict map cannot be judged",
         inetInput("drop", "\t\tct state vmap { invalid : drop, established : accept, related : accept }\n"),
         Firewall::nftables, PortVerdict::unknown, ""},
        {"IPv6 and bridge tables do not see the replies",
         "table ip6 filter {\n\tchain input {\n\t\ttype filter hook input priority filter; policy drop;\n\t}\n}\n"
         "table bridge filter {\n\tchain input {\n\t\ttype filter hook input priority filter; policy drop;\n"
         "\t}\n}\n",
         Firewall::none, PortVerdict::allowed, ""},
        {"a log prefix with a verdict word in it",
         inetInput("drop", "\t\tudp dport 13579 log prefix \"drop \" accept\n"), Firewall::nftables,
         PortVerdict::allowed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto finding = readNftRuleset(c.ruleset, kPort);
        EXPECT_EQ(finding.firewall, c.firewall);
        EXPECT_EQ(finding.port, c.port);
        EXPECT_EQ(finding.where, c.where);
    }
}

// --- the probe on ufw's files, without firewalld and without root -------------

struct UfwFolder {
    fs::path root;
    UfwFolder() {
        std::string pattern = (fs::temp_directory_path() / "lumiscan-ufw-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        fs::create_directories(root / "applications.d");
    }
    ~UfwFolder() { fs::remove_all(root); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(root / name) << text; }
    LinuxFirewallProbe probe() const {
        LinuxFirewallPaths paths;
        paths.firewalldRunDir = (root / "no-firewalld").string();
        paths.ufwConf = (root / "ufw.conf").string();
        paths.ufwDefaults = (root / "ufw").string();
        paths.ufwUserRules = (root / "user.rules").string();
        paths.ufwApplications = (root / "applications.d").string();
        return LinuxFirewallProbe(paths, false);
    }
};

TEST(LinuxFirewallProbe, ReadsUfwFromItsFiles) {
    UfwFolder ufw;
    EXPECT_EQ(ufw.probe().inspect(kPort).firewall, Firewall::unknown) << "nothing seen, no ruleset to read";

    ufw.write("ufw.conf", "ENABLED=yes\n");
    ufw.write("ufw", "DEFAULT_INPUT_POLICY=\"DROP\"\n");
    auto unreadable = ufw.probe().inspect(kPort);
    EXPECT_EQ(unreadable.firewall, Firewall::ufw);
    EXPECT_EQ(unreadable.port, PortVerdict::unknown) << "no user.rules: as for a user who may not read it";
    EXPECT_FALSE(unreadable.serviceInstalled);

    ufw.write("applications.d/lumiscan", "[lumiscan]\ntitle=t\ndescription=d\nports=13579/udp\n");
    ufw.write("user.rules", userRules(""));
    auto closed = ufw.probe().inspect(kPort);
    EXPECT_EQ(closed.port, PortVerdict::closed);
    EXPECT_TRUE(closed.serviceInstalled);

    ufw.write("user.rules", userRules("### tuple ### allow udp 13579 0.0.0.0/0 any 0.0.0.0/0 lumiscan - in\n"));
    EXPECT_EQ(ufw.probe().inspect(kPort).port, PortVerdict::allowed);

    ufw.write("ufw", "DEFAULT_INPUT_POLICY=\"ACCEPT\"\n");
    ufw.write("user.rules", userRules(""));
    EXPECT_EQ(ufw.probe().inspect(kPort).port, PortVerdict::allowed) << "an accepting default lets it in";

    ufw.write("ufw.conf", "ENABLED=no\n");
    EXPECT_EQ(ufw.probe().inspect(kPort).firewall, Firewall::unknown);
}

}  // namespace
