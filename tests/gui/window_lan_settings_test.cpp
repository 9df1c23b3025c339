// SPDX-License-Identifier: MIT
// Apply in the LAN panel of the main window: every path through the flow
// as the window takes it (what it reads from the panel, the message boxes,
// the focus, the login dialog) and what the window shows afterwards.
#include "tests/gui/window_test_fixture.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;
using Messages = std::vector<std::string>;

// One LAN with a static box and a DHCP client covers both directions of the DHCP switch. The
// helpers count what a box received, so a test can tell a change that was sent from one that was
// only accepted by the panel.
class LanSettingsTest : public WindowTest {
protected:
    // OFFICE-NAS is added first and so becomes row 0, which the refused DHCP switch relies on.
    // Neither box has a password set here, so the default login succeeds unless a test changes
    // that.
    LanSettingsTest() {
        lan = addLocalAddress({198, 18, 1, 2});
        office = &addBox(lan, {198, 18, 1, 20}, "OFFICE-NAS");
        backup = &addBox(lan, {198, 18, 1, 57}, "BACKUP-BOX");
        backup->dhcp = '1';
    }

    // Fills the controls without applying anything. "..." leaves all four fields of an address
    // blank, and "192.168.0." only the last one.
    static void typeSettings(MainDialog& window, const char* ip, const char* netmask, const char* gateway) {
        window.ipAddress(kIpControl).setText(ip);
        window.ipAddress(kNetmaskControl).setText(netmask);
        window.ipAddress(kGatewayControl).setText(gateway);
    }

    int staticCommands(const LanBox& box) const {
        return box.count(wire::kCommand, static_cast<int>(wire::CommandCode::SetStaticAddress));
    }
    // One login means the default credentials were accepted or the flow stopped there; two mean
    // that a second try followed the login dialog.
    int logins(const LanBox& box) const { return box.count(wire::kQuery, static_cast<int>(wire::QueryCode::Login)); }
    // Looks through the record of dialogs opened so far, so it also finds a login dialog that has
    // already closed.
    bool loginDialogOpened() const {
        const auto& opened = env.seam.openedDialogs();
        return std::find(opened.begin(), opened.end(), kLoginDialog) != opened.end();
    }

    int lan = 0;
    LanBox* office = nullptr;
    LanBox* backup = nullptr;
};

// Two different stops are compared. With the flag clear, Apply asks for a device; after a click on
// empty space the flag is set, so Apply gets past that check and ends silently at the missing DHCP
// item.
TEST_F(LanSettingsTest, WithoutAClickApplyAsksForADeviceAndAfterAClickOnEmptySpaceDoesNothing) {
    runWindow([&](MainDialog& window) {
        window.pushButton(kApplyButton).click();
        EXPECT_EQ(messages(), (Messages{"Error/stop: Please select a device in the above section."}));
        // Drops the first message, so that the empty list expected below covers the second Apply
        // alone.
        env.seam.clearRecords();

        window.listView(kDeviceList).clickRow(-1);
        // These settings would pass the address checks, so the silence cannot be put down to a bad
        // address.
        typeSettings(window, "198.18.1.21", "255.255.255.0", "198.18.1.254");
        window.pushButton(kApplyButton).click();
        EXPECT_EQ(messages(), Messages{}) << "no DHCP item is selected, so Apply stops without a word";
        EXPECT_EQ(logins(*office), 0);
    });
}

// An empty messages list means that no message box may appear. The description is turned into the
// test's name and has to differ from row to row.
struct StaticCase {
    const char* description;
    const char* ip;
    const char* netmask;
    const char* gateway;
    Messages messages;
    int focusControl;  // 0: the focus is not moved
    // Counted from 0, so 3 is the fourth field. It is read only when focusControl is not 0.
    int focusField;
    // When true, exactly one static address command must reach the box; when false, none may.
    bool sent;
};

class StaticApplyTest : public LanSettingsTest, public ::testing::WithParamInterface<StaticCase> {};

TEST_P(StaticApplyTest, ChecksTheAddressesInOrderBeforeAnythingIsSent) {
    const StaticCase& c = GetParam();
    runWindow([&](MainDialog& window) {
        // The click does more than select: OFFICE-NAS is static, so it sets the combo box to
        // Disable, and that sends Apply down the static path.
        clickDevice(window, "198.18.1.20");
        typeSettings(window, c.ip, c.netmask, c.gateway);
        window.pushButton(kApplyButton).click();

        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(staticCommands(*office), c.sent ? 1 : 0);
        EXPECT_FALSE(loginDialogOpened());
        if (c.focusControl != 0) {
            EXPECT_EQ(guiBackend().focusedControl(window), c.focusControl);
            EXPECT_EQ(guiBackend().focusedAddressField(window, c.focusControl), c.focusField);
        }
        // Checked only for refused input, because a change that was sent clears the controls. For
        // "192.168.0." the text must come back with its last field still blank, even though the
        // check reads that field as 0.
        if (!c.sent) {
            // The panel keeps what the user typed.
            EXPECT_EQ(window.ipAddress(kIpControl).text(), c.ip);
            EXPECT_EQ(window.ipAddress(kGatewayControl).text(), c.gateway);
            EXPECT_TRUE(window.deviceSelected());
        }
    });
}

constexpr const char* kMask = "255.255.255.0";

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticApplyTest,
    ::testing::Values(
        StaticCase{
            "blank IP", "...", kMask, "198.18.1.254", {"Warning/exclamation: Please input IP address!"}, 0, 0, false},
        StaticCase{"blank netmask",
                   "198.18.1.21",
                   "...",
                   "198.18.1.254",
                   {"Warning/exclamation: Please input net mask address!"},
                   0,
                   0,
                   false},
        StaticCase{"blank gateway",
                   "198.18.1.21",
                   kMask,
                   "...",
                   {"Warning/exclamation: Please input gateway address!"},
                   0,
                   0,
                   false},
        StaticCase{"IP ending in 255",
                   "192.168.0.255",
                   kMask,
                   "192.168.0.1",
                   {"Error/information: Invalid IP address in 4th digit. It should be 1-254."},
                   kIpControl,
                   3,
                   false},
        StaticCase{"IP ending in 0",
                   "192.168.0.0",
                   kMask,
                   "192.168.0.1",
                   {"Error/information: Invalid IP address in 4th digit. It should be 1-254."},
                   kIpControl,
                   3,
                   false},
        StaticCase{"IP with its fourth field blank reads 0",
                   "192.168.0.",
                   kMask,
                   "192.168.0.1",
                   {"Error/information: Invalid IP address in 4th digit. It should be 1-254."},
                   kIpControl,
                   3,
                   false},
        StaticCase{"gateway ending in 255",
                   "192.168.0.10",
                   kMask,
                   "192.168.0.255",
                   {"Error/information: Invalid gateway IP address in 4th digit. It should be 1-254."},
                   kGatewayControl,
                   3,
                   false},
        StaticCase{"gateway outside the subnet",
                   "192.168.0.10",
                   kMask,
                   "10.0.0.1",
                   {"Warning/exclamation: Gateway address input error!"},
                   0,
                   0,
                   false},
        StaticCase{"netmask of zeros lets any gateway pass", "198.18.1.21", "0.0.0.0", "10.0.0.1", {}, 0, 0, true},
        StaticCase{"good settings", "198.18.1.21", kMask, "198.18.1.254", {}, 0, 0, true}),
    [](const ::testing::TestParamInfo<StaticCase>& row) { return testNameOf(row.param.description); });

TEST_F(LanSettingsTest, AStaticChangeRebuildsTheRowsAndKeepsTheDeviceSelected) {
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        typeSettings(window, "198.18.1.21", "255.255.255.0", "198.18.1.253");
        window.pushButton(kApplyButton).click();
        EXPECT_EQ(messages(), Messages{}) << "a sent change is not reported: the new list shows it";
        EXPECT_FALSE(loginDialogOpened()) << "the box takes admin with no password";
        EXPECT_EQ(services.window.lanTexts.ip, "198.18.1.21");
        EXPECT_EQ(services.window.lanTexts.netmask, "255.255.255.0");
        EXPECT_EQ(services.window.lanTexts.gateway, "198.18.1.253");

        EXPECT_EQ(
            rowsOf(window.listView(kDeviceList), 4),
            (std::vector<std::vector<std::string>>{{"OFFICE-NAS", "198.18.1.21", "255.255.255.0", "198.18.1.253"},
                                                   {"BACKUP-BOX", "198.18.1.57", "255.255.255.0", "198.18.1.254"}}));
        EXPECT_TRUE(window.ipAddress(kIpControl).isBlank());
        EXPECT_EQ(window.listView(kShareList).rowCount(), 0);
        EXPECT_TRUE(window.deviceSelected());
        EXPECT_EQ(state.selectedIp, "198.18.1.21");

        // The next Apply acts on the same device without a click, and meets
        // the cleared controls.
        window.pushButton(kApplyButton).click();
        EXPECT_EQ(messages(), (Messages{"Warning/exclamation: Please input IP address!"}));
    });
}

TEST_F(LanSettingsTest, ARefusedDefaultLoginAsksForThePasswordInAdministratorMode) {
    office->adminPassword = "s3cret";
    env.answer(kLoginDialog, [&](Dialog& login) {
        EXPECT_EQ(login.edit(kUserNameEdit).text(), "admin");
        EXPECT_FALSE(login.edit(kUserNameEdit).isEnabled());
        EXPECT_EQ(login.edit(kPasswordEdit).text(), "");
        EXPECT_TRUE(login.edit(kPasswordEdit).isPassword());
        login.edit(kPasswordEdit).setText("s3cret");
        login.pushButton(kIdOk).click();
    });
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        typeSettings(window, "198.18.1.21", "255.255.255.0", "198.18.1.254");
        window.pushButton(kApplyButton).click();
        EXPECT_EQ(messages(), Messages{});
        EXPECT_EQ(logins(*office), 2);
        EXPECT_EQ(staticCommands(*office), 1);
        EXPECT_EQ(services.window.login.user, "admin");
    });
    EXPECT_EQ(env.seam.unusedAnswers(), 0u);
}

TEST_F(LanSettingsTest, TheLoginDialogShowsTheAdministratorNameOfTheSettings) {
    services.adminCredentials.user = "siteadmin";
    services.adminCredentials.password = "first";
    env.answer(kLoginDialog, [&](Dialog& login) {
        EXPECT_EQ(login.edit(kUserNameEdit).text(), "siteadmin");
        EXPECT_FALSE(login.edit(kUserNameEdit).isEnabled());
        login.edit(kPasswordEdit).setText("typed");
        login.pushButton(kIdOk).click();
    });
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        typeSettings(window, "198.18.1.21", "255.255.255.0", "198.18.1.254");
        window.pushButton(kApplyButton).click();
        // The box knows only "admin": both tries are refused.
        EXPECT_EQ(messages(), (Messages{"Error/stop: Wrong administrator password input!"}));
        EXPECT_EQ(services.window.login.user, "siteadmin");
        EXPECT_EQ(services.window.login.password, "typed");
    });
    std::vector<std::string> sent;
    for (const auto& request : office->requests) {
        if (request.opcode == wire::kQuery && request.subCode == static_cast<int>(wire::QueryCode::Login)) {
            sent.emplace_back(request.payload.begin(), request.payload.end());
        }
    }
    EXPECT_EQ(sent, (std::vector<std::string>{std::string("siteadmin\x55\xAA", 11) + "first",
                                              std::string("siteadmin\x55\xAA", 11) + "typed"}));
    EXPECT_EQ(env.seam.unusedAnswers(), 0u);
}

// Cancel does not end the flow: a second login is still sent and refused, and only then does the
// message appear. No command goes out, and the typed address stays in the panel.
TEST_F(LanSettingsTest, CancellingTheLoginTriesOnceMoreAndThenReportsTheWrongPassword) {
    office->adminPassword = "s3cret";
    env.answer(kLoginDialog, ScriptedModalSeam::pressButton(kIdCancel));
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        typeSettings(window, "198.18.1.21", "255.255.255.0", "198.18.1.254");
        window.pushButton(kApplyButton).click();
        EXPECT_EQ(messages(), (Messages{"Error/stop: Wrong administrator password input!"}));
        EXPECT_EQ(logins(*office), 2);
        EXPECT_EQ(staticCommands(*office), 0);
        EXPECT_EQ(window.ipAddress(kIpControl).text(), "198.18.1.21");
    });
    EXPECT_EQ(env.seam.unusedAnswers(), 0u);
}

TEST_F(LanSettingsTest, ChoosingEnableLocksTheAddressesAndApplyMakesTheBoxADhcpClient) {
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        window.comboBox(kReceiveDhcpCombo).chooseItem(1);
        for (int id : {kIpControl, kNetmaskControl, kGatewayControl}) {
            EXPECT_FALSE(window.ipAddress(id).isEnabled()) << id;
        }
        EXPECT_EQ(window.ipAddress(kIpControl).text(), "198.18.1.20") << "the controls keep their contents";

        window.pushButton(kApplyButton).click();
        EXPECT_EQ(messages(), (Messages{"Confirm/information: DHCP client enabled."}));
        for (int id : {kIpControl, kNetmaskControl, kGatewayControl}) {
            EXPECT_TRUE(window.ipAddress(id).isEnabled()) << id;
        }
        EXPECT_FALSE(window.deviceSelected());
        EXPECT_EQ(
            rowsOf(window.listView(kDeviceList), 2),
            (std::vector<std::vector<std::string>>{{"OFFICE-NAS", "198.18.1.77"}, {"BACKUP-BOX", "198.18.1.57"}}));
    });
}

// A refusal must leave the list alone. Row 0, OFFICE-NAS, is still selected, whereas a refresh
// would have set the selection to -1, so the user can try again without another click.
TEST_F(LanSettingsTest, ARefusedDhcpSwitchIsReportedAndTheSelectionStays) {
    office->refuseDhcp = true;
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        window.comboBox(kReceiveDhcpCombo).chooseItem(1);
        window.pushButton(kApplyButton).click();
        EXPECT_EQ(messages(), (Messages{"Error/stop: Set to dhcp client fail."}));
        EXPECT_TRUE(window.deviceSelected());
        EXPECT_EQ(window.listView(kDeviceList).selectedRow(), 0);
    });
}

TEST_F(LanSettingsTest, SwitchingADhcpClientToDisableSendsTheAddressesItShows) {
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.57");
        window.comboBox(kReceiveDhcpCombo).chooseItem(0);
        for (int id : {kIpControl, kNetmaskControl, kGatewayControl}) {
            EXPECT_TRUE(window.ipAddress(id).isEnabled()) << id;
        }
        window.pushButton(kApplyButton).click();
        EXPECT_EQ(messages(), Messages{});
        ASSERT_EQ(staticCommands(*backup), 1);
        const auto sent = *std::find_if(backup->requests.begin(), backup->requests.end(),
                                        [](const auto& request) { return request.opcode == wire::kCommand; });
        EXPECT_EQ(std::string(sent.payload.begin(), sent.payload.end()), "198.18.1.57");
        EXPECT_EQ(sent.netmask, "255.255.255.0");
        EXPECT_EQ(sent.gateway, "198.18.1.254");
    });
}

}  // namespace
}  // namespace lumiscan::ui::testing
