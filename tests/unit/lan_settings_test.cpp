// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "lan/lan_settings.h"
#include "tests/support/one_box_lan.h"

using namespace lumiscan;
using namespace lumiscan::testing;

namespace {

struct RecordingUi final : LanSettingsUi {
    struct Shown {
        std::string text, caption;
        MessageIcon icon;
    };
    std::vector<Shown> messages;
    std::vector<std::pair<AddressKind, int>> focus;
    int loginDialogs = 0;
    std::optional<std::string> typedPassword;  // nothing: the user cancels

    void showMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
        messages.push_back({std::string(text), std::string(caption), icon});
    }
    void focusAddressField(AddressKind kind, int field) override { focus.emplace_back(kind, field); }
    std::optional<LoginCredentials> runAdminLoginDialog() override {
        ++loginDialogs;
        if (!typedPassword) return std::nullopt;
        LoginCredentials typed;
        typed.user = "admin";
        typed.password = *typedPassword;
        typed.admin = true;
        return typed;
    }
};

struct LanSettingsFixture : OneBoxLanTest {
    RecordingUi ui;
    AdminCredentials defaults;
    LoginCredentials login;
    LanPanelTexts typed;  // the owner's, as the window keeps them
    LanSettingsRequest staticRequest(Octets ip, Octets mask, Octets gw) {
        LanSettingsRequest r;
        r.deviceSelected = true;
        r.dhcp = false;
        r.ip = ip;
        r.netmask = mask;
        r.gateway = gw;
        return r;
    }
    LanSettingsOutcome apply(const LanSettingsRequest& r) {
        return applyLanSettings(r, tx, ui, defaults, login, typed);
    }
};

}  // namespace

TEST_F(LanSettingsFixture, ChecksComeInOrderAndStopBeforeAnythingIsSent) {
    struct Case {
        const char* what;
        LanSettingsRequest request;
        std::string message;
        std::string caption;
        MessageIcon icon;
        // The pending texts afterwards: each check that passed wrote its
        // own, and a later stop keeps them ("old": left as it was).
        std::string pendingIp = "old", pendingNetmask = "old", pendingGateway = "old";
    };
    LanSettingsRequest none;
    LanSettingsRequest noCombo;
    noCombo.deviceSelected = true;
    auto blankIp = staticRequest({198, 18, 1, 30}, {255, 255, 255, 0}, {198, 18, 1, 1});
    blankIp.ip.reset();
    auto blankMask = blankIp;
    blankMask.ip = Octets{198, 18, 1, 30};
    blankMask.netmask.reset();
    auto blankGw = blankMask;
    blankGw.netmask = Octets{255, 255, 255, 0};
    blankGw.gateway.reset();
    Case cases[] = {
        {"nothing clicked", none, "Please select a device in the above section.", "Error", MessageIcon::Stop},
        {"no combo selection", noCombo, "", "", MessageIcon::None},
        {"blank ip", blankIp, "Please input IP address!", "Warning", MessageIcon::Exclamation},
        {"blank netmask", blankMask, "Please input net mask address!", "Warning", MessageIcon::Exclamation},
        {"blank gateway", blankGw, "Please input gateway address!", "Warning", MessageIcon::Exclamation},
        {"broadcast ip", staticRequest({198, 18, 1, 255}, {255, 255, 255, 0}, {198, 18, 1, 1}),
         "Invalid IP address in 4th digit. It should be 1-254.", "Error", MessageIcon::Information},
        {"network ip (a blank 4th field reads 0)", staticRequest({198, 18, 1, 0}, {255, 255, 255, 0}, {198, 18, 1, 1}),
         "Invalid IP address in 4th digit. It should be 1-254.", "Error", MessageIcon::Information},
        {"netmask 1st", staticRequest({198, 18, 1, 30}, {256, 255, 255, 0}, {198, 18, 1, 1}),
         "Invalid subnet mask address in 1st digit. It should be 0-255.", "Error", MessageIcon::Information,
         "198.18.1.30"},
        {"gateway 4th", staticRequest({198, 18, 1, 30}, {255, 255, 255, 0}, {198, 18, 1, 255}),
         "Invalid gateway IP address in 4th digit. It should be 1-254.", "Error", MessageIcon::Information,
         "198.18.1.30", "255.255.255.0"},
        {"gateway outside subnet", staticRequest({198, 18, 1, 30}, {255, 255, 255, 0}, {198, 19, 0, 1}),
         "Gateway address input error!", "Warning", MessageIcon::Exclamation, "198.18.1.30", "255.255.255.0",
         "198.19.0.1"},
        // Every octet of the mask counts, the fourth too: .129 lies in the
        // upper half of a /25, .30 in the lower.
        {"gateway outside a /25", staticRequest({198, 18, 1, 30}, {255, 255, 255, 128}, {198, 18, 1, 129}),
         "Gateway address input error!", "Warning", MessageIcon::Exclamation, "198.18.1.30", "255.255.255.128",
         "198.18.1.129"},
        {"gateway outside a /30", staticRequest({198, 18, 1, 30}, {255, 255, 255, 252}, {198, 18, 1, 27}),
         "Gateway address input error!", "Warning", MessageIcon::Exclamation, "198.18.1.30", "255.255.255.252",
         "198.18.1.27"},
        // A mask with holes is refused after its octets are checked, before
        // it becomes the pending netmask.
        {"a netmask with a hole", staticRequest({198, 18, 1, 30}, {255, 0, 255, 0}, {198, 18, 1, 1}),
         "Invalid subnet mask address: its bits should be ones, then zeros, such as 255.255.255.0.", "Error",
         MessageIcon::Information, "198.18.1.30"},
        {"a netmask octet of ones after a zero", staticRequest({198, 18, 1, 30}, {255, 255, 253, 0}, {198, 18, 1, 1}),
         "Invalid subnet mask address: its bits should be ones, then zeros, such as 255.255.255.0.", "Error",
         MessageIcon::Information, "198.18.1.30"},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        typed = LanPanelTexts{"old", "old", "old"};
        EXPECT_EQ(apply(c.request), LanSettingsOutcome::Stopped) << c.what;
        EXPECT_EQ(typed.ip, c.pendingIp) << c.what;
        EXPECT_EQ(typed.netmask, c.pendingNetmask) << c.what;
        EXPECT_EQ(typed.gateway, c.pendingGateway) << c.what;
        if (c.message.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << c.what;
        } else {
            ASSERT_EQ(ui.messages.size(), 1u) << c.what;
            EXPECT_EQ(ui.messages[0].text, c.message) << c.what;
            EXPECT_EQ(ui.messages[0].caption, c.caption) << c.what;
            EXPECT_EQ(ui.messages[0].icon, c.icon) << c.what;
        }
    }
    EXPECT_TRUE(box.requests.empty());
    EXPECT_TRUE(login.admin);
    EXPECT_EQ(ui.focus, (std::vector<std::pair<AddressKind, int>>{{AddressKind::Ip, 3},
                                                                  {AddressKind::Ip, 3},
                                                                  {AddressKind::Netmask, 0},
                                                                  {AddressKind::Gateway, 3},
                                                                  {AddressKind::Netmask, 2},
                                                                  {AddressKind::Netmask, 2}}));
}

TEST_F(LanSettingsFixture, EveryPrefixNetmaskPassesAndZeroMaskAcceptsAnyGateway) {
    struct Case {
        Octets mask, gateway;
        const char* maskText;
        const char* gatewayText;
    } cases[] = {
        {{0, 0, 0, 0}, {203, 0, 113, 1}, "0.0.0.0", "203.0.113.1"},
        {{255, 255, 255, 128}, {198, 18, 1, 126}, "255.255.255.128", "198.18.1.126"},
        {{255, 255, 255, 252}, {198, 18, 1, 29}, "255.255.255.252", "198.18.1.29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maskText);
        EXPECT_EQ(apply(staticRequest({198, 18, 1, 30}, c.mask, c.gateway)), LanSettingsOutcome::StaticSent);
        EXPECT_EQ(typed.ip, "198.18.1.30");
        EXPECT_EQ(typed.netmask, c.maskText);
        EXPECT_EQ(typed.gateway, c.gatewayText);
    }
}

TEST_F(LanSettingsFixture, DefaultLoginNeedsNoDialog) {
    EXPECT_EQ(apply(staticRequest({198, 18, 1, 30}, {255, 255, 255, 0}, {198, 18, 1, 1})),
              LanSettingsOutcome::StaticSent);
    EXPECT_EQ(ui.loginDialogs, 0);
    ASSERT_EQ(box.requests.size(), 2u);  // login, then set-static-address
    EXPECT_EQ(box.requests[1].subCode, 1);
    EXPECT_EQ(box.requests[1].netmask, "255.255.255.0");
    EXPECT_EQ(state.selectedIp, "198.18.1.30");
    EXPECT_TRUE(ui.messages.empty()) << "a static apply shows no message";
}

TEST_F(LanSettingsFixture, DialogPasswordIsTriedOnceThenRefused) {
    box.adminPassword = "s3cret";
    LanSettingsRequest dhcp;
    dhcp.deviceSelected = true;
    dhcp.dhcp = true;

    ui.typedPassword = "wrong";
    EXPECT_EQ(apply(dhcp), LanSettingsOutcome::LoginFailed);
    EXPECT_EQ(ui.loginDialogs, 1);
    EXPECT_EQ(ui.messages.back().text, "Wrong administrator password input!");

    ui.typedPassword.reset();  // Cancel keeps the credentials and still retries
    EXPECT_EQ(apply(dhcp), LanSettingsOutcome::LoginFailed);
    EXPECT_EQ(box.requests.size(), 4u);

    ui.typedPassword = "s3cret";
    EXPECT_EQ(apply(dhcp), LanSettingsOutcome::DhcpEnabled);
    EXPECT_EQ(ui.messages.back().text, "DHCP client enabled.");
    EXPECT_EQ(ui.messages.back().caption, "Confirm");
    EXPECT_EQ(state.selectedIp, "198.18.1.77");
}

TEST_F(LanSettingsFixture, UnconfirmedDhcpSwitchIsReported) {
    box.silentCommands.insert(2);
    LanSettingsRequest dhcp;
    dhcp.deviceSelected = true;
    dhcp.dhcp = true;
    EXPECT_EQ(apply(dhcp), LanSettingsOutcome::DhcpFailed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Set to dhcp client fail.");
    EXPECT_EQ(ui.messages[0].caption, "Error");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(state.selectedIp, "198.18.1.20");
}

TEST(ValidateAddress, EachKindAndDigitHasItsOwnText) {
    struct Case {
        AddressKind kind;
        int digit;  // 0 to 3: the field that is out of range
        const char* text;
    } cases[] = {
        {AddressKind::Ip, 0, "Invalid IP address in 1st digit. It should be 0-255."},
        {AddressKind::Ip, 1, "Invalid IP address in 2nd digit. It should be 0-255."},
        {AddressKind::Ip, 2, "Invalid IP address in 3rd digit. It should be 0-255."},
        {AddressKind::Ip, 3, "Invalid IP address in 4th digit. It should be 1-254."},
        {AddressKind::Netmask, 0, "Invalid subnet mask address in 1st digit. It should be 0-255."},
        {AddressKind::Netmask, 1, "Invalid subnet mask address in 2nd digit. It should be 0-255."},
        {AddressKind::Netmask, 2, "Invalid subnet mask address in 3rd digit. It should be 0-255."},
        {AddressKind::Netmask, 3, "Invalid subnet mask address in 4th digit. It should be 0-255."},
        {AddressKind::Gateway, 0, "Invalid gateway IP address in 1st digit. It should be 0-255."},
        {AddressKind::Gateway, 1, "Invalid gateway IP address in 2nd digit. It should be 0-255."},
        {AddressKind::Gateway, 2, "Invalid gateway IP address in 3rd digit. It should be 0-255."},
        {AddressKind::Gateway, 3, "Invalid gateway IP address in 4th digit. It should be 1-254."},
    };
    for (const auto& c : cases) {
        const bool hostOctet = c.digit == 3 && c.kind != AddressKind::Netmask;
        // Every value that breaks the field's rule, with later fields broken
        // too: only the first bad field is reported.
        std::vector<int> bad = {-1, 256, 1000};
        if (hostOctet) bad.insert(bad.end(), {0, 255});
        for (int value : bad) {
            Octets octets = {198, 18, 1, 20};
            octets[static_cast<std::size_t>(c.digit)] = value;
            for (int later = c.digit + 1; later < 4; ++later) octets[static_cast<std::size_t>(later)] = 300;
            RecordingUi ui;
            EXPECT_FALSE(validateAddress(c.kind, octets, ui)) << c.text << " " << value;
            ASSERT_EQ(ui.messages.size(), 1u) << c.text << " " << value;
            EXPECT_EQ(ui.messages[0].text, c.text) << value;
            EXPECT_EQ(ui.messages[0].caption, "Error");
            EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
            EXPECT_EQ(ui.focus, (std::vector<std::pair<AddressKind, int>>{{c.kind, c.digit}})) << c.text;
        }
        // The edges of the field's rule pass.
        for (int value : hostOctet ? std::vector<int>{1, 254} : std::vector<int>{0, 255}) {
            Octets octets = {198, 18, 1, 20};
            octets[static_cast<std::size_t>(c.digit)] = value;
            RecordingUi ui;
            EXPECT_TRUE(validateAddress(c.kind, octets, ui)) << c.text << " " << value;
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_TRUE(ui.focus.empty());
        }
    }
}
