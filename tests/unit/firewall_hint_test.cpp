// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "protocol/firewall_hint.h"

using namespace lumiscan;
using platform::Firewall;
using platform::FirewallFinding;
using platform::PortVerdict;

namespace {

class FakeFirewallProbe final : public platform::FirewallProbe {
public:
    explicit FakeFirewallProbe(FirewallFinding finding) : finding_(std::move(finding)) {}
    FirewallFinding inspect(std::uint16_t udpPort) override {
        asked.push_back(udpPort);
        return finding_;
    }
    std::vector<std::uint16_t> asked;

private:
    FirewallFinding finding_;
};

struct HintCase {
    const char* name;
    FirewallFinding finding;
    // Empty: no hint. Otherwise every text must appear in the one line.
    std::vector<const char*> says;
    std::vector<const char*> neverSays = {};
};

const std::vector<HintCase> kCases = {
    {"no firewall", {Firewall::none, PortVerdict::unknown, "", false}, {}},
    {"firewalld allows it", {Firewall::firewalld, PortVerdict::allowed, "public", true}, {}},
    {"firewalld closed, service installed",
     {Firewall::firewalld, PortVerdict::closed, "public", true},
     {"drops the boxes' replies", "zone public", "UDP port 13579",
      "sudo firewall-cmd --zone=public --add-service=lumiscan", "--permanent"},
     {"--add-port"}},
    {"firewalld closed, no service installed",
     {Firewall::firewalld, PortVerdict::closed, "FedoraWorkstation", false},
     {"sudo firewall-cmd --zone=FedoraWorkstation --add-port=13579/udp"},
     {"--add-service"}},
    {"firewalld running, zone not readable",
     {Firewall::firewalld, PortVerdict::unknown, "", true},
     {"firewalld is running; if", "sudo firewall-cmd --add-service=lumiscan"},
     {"--zone"}},
    {"firewalld zone name that is no plain name",
     {Firewall::firewalld, PortVerdict::closed, "pub;rm -rf ~", true},
     {"sudo firewall-cmd --add-service=lumiscan"},
     {"rm -rf", "--zone"}},
    {"ufw allows it", {Firewall::ufw, PortVerdict::allowed, "", true}, {}},
    {"ufw without the rule, profile installed",
     {Firewall::ufw, PortVerdict::closed, "", true},
     {"drops the boxes' replies", "ufw is enabled", "sudo ufw allow lumiscan"}},
    {"ufw without the rule, no profile", {Firewall::ufw, PortVerdict::closed, "", false}, {"sudo ufw allow 13579/udp"}},
    {"ufw enabled, rules not readable",
     {Firewall::ufw, PortVerdict::unknown, "", true},
     {"ufw is enabled; if it does not allow UDP port 13579", "sudo ufw allow lumiscan"},
     {"drops the boxes' replies:"}},
    {"nftables drops it",
     {Firewall::nftables, PortVerdict::closed, "inet filter input", false},
     {"the nftables chain inet filter input drops", "sudo nft insert rule inet filter input udp dport 13579 accept"}},
    {"nftables may drop it",
     {Firewall::nftables, PortVerdict::unknown, "", false},
     {"may drop", "sudo nft insert rule inet filter input udp dport 13579 accept"}},
    {"nothing could be seen",
     {Firewall::unknown, PortVerdict::unknown, "", false},
     {"if this PC's firewall drops inbound UDP port 13579", "firewall-cmd --add-service=lumiscan", "ufw allow lumiscan",
      "udp dport 13579 accept"}},
};

TEST(FirewallHint, SaysWhatTheFirewallDoesAndTheCommandThatAllowsTheReplies) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeFirewallProbe probe(c.finding);
        auto hint = firewallHint(probe, 13579);
        EXPECT_EQ(probe.asked, std::vector<std::uint16_t>{13579});
        if (c.says.empty()) {
            EXPECT_FALSE(hint.has_value()) << *hint;
            continue;
        }
        ASSERT_TRUE(hint.has_value());
        EXPECT_EQ(hint->find('\n'), std::string::npos) << "one line";
        for (const char* text : c.says) EXPECT_NE(hint->find(text), std::string::npos) << text << " in: " << *hint;
        for (const char* text : c.neverSays) EXPECT_EQ(hint->find(text), std::string::npos) << text << " in: " << *hint;
    }
}

TEST(FirewallHint, NamesThePortItWasAskedAbout) {
    FakeFirewallProbe probe({Firewall::ufw, PortVerdict::closed, "", false});
    auto hint = firewallHint(probe, 5000);
    ASSERT_TRUE(hint.has_value());
    EXPECT_NE(hint->find("sudo ufw allow 5000/udp"), std::string::npos) << *hint;
    EXPECT_EQ(probe.asked, std::vector<std::uint16_t>{5000});
}

}  // namespace
