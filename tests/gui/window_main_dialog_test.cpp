// SPDX-License-Identifier: MIT
// The main window as a whole: its caption and system menu, the About box,
// the network and firewall warnings, the ways it ends, and the refresh it runs when the
// window system asks for it to be drawn.
#include "tests/gui/main_dialog_fixture.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;

TEST_F(MainDialogTest, TheAboutBoxOpensFromItsButtonAndFromTheLastItemOfTheSystemMenu) {
    env.answer(kAboutDialog, [](Dialog& about) {
        EXPECT_EQ(about.caption(), "Corvane Lumiscan Utility");
        about.pushButton(kIdOk).click();
    });
    env.answer(kAboutDialog, ScriptedModalSeam::pressButton(kIdCancel));
    runWindow([&](MainDialog& window) {
        EXPECT_EQ(window.caption(), "Corvane Lumiscan Utility");
        window.pushButton(kAboutButton).click();
        EXPECT_EQ(opened(kAboutDialog), 1);

        activate(window);
        const std::vector<std::string> texts = guiBackend().systemMenuItems(window);
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[texts.size() - 2], "---");
        EXPECT_EQ(texts.back(), "About Network Storage Adapter(&A)...");
        guiBackend().chooseSystemMenuItem(window, static_cast<int>(texts.size()) - 1);
        EXPECT_EQ(opened(kAboutDialog), 2);
        EXPECT_FALSE(window.hasEnded());
    });
    EXPECT_EQ(env.seam.unusedAnswers(), 0u);
}

TEST_F(MainDialogTest, AWarningOfTheNetworkIsToldOnceWhenTheWindowOpens) {
    services.networkWarning = "port 13579 is in use by another program; close it and try again";
    runWindow([&](MainDialog& window) {
        EXPECT_EQ(messages(),
                  (std::vector<std::string>{
                      "Warning/exclamation: port 13579 is in use by another program; close it and try again"}));
        window.pushButton(kRefreshButton).click();
        EXPECT_EQ(messages().size(), 1u) << "Refresh does not repeat it";
        EXPECT_EQ(window.listView(kDeviceList).rowCount(), 1) << "nothing else changes";
    });
}

// A LAN that answers nothing: the firewall is asked once a run, at the
// first silent discovery, and what it keeps out is told in one Warning.
struct FirewallCase {
    const char* name;
    bool boxAnswers;
    std::optional<std::string> probeSays;
    std::string portWarning;
    int asked;
    std::vector<std::string> messages;
};

const std::string kDroppedHint =
    "the firewall drops UDP port 13579 (nftables); let the replies in with: sudo nft insert rule inet filter input "
    "udp sport 13579 accept";
const std::string kPortTaken = "port 13579 is in use by another program; close it and try again";

void PrintTo(const FirewallCase& c, std::ostream* out) { *out << c.name; }

class FirewallHintTest : public MainDialogTest, public ::testing::WithParamInterface<FirewallCase> {};

TEST_P(FirewallHintTest, IsAskedOnceARunWhenADiscoveryHearsNoBox) {
    const FirewallCase& c = GetParam();
    office->answering = c.boxAnswers;
    services.networkWarning = c.portWarning;
    int asked = 0;
    services.firewallHint = [&] {
        ++asked;
        return c.probeSays;
    };
    runWindow([&](MainDialog& window) {
        window.pushButton(kRefreshButton).click();
        window.pushButton(kRefreshButton).click();
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(messages(), c.messages);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirewallHintTest,
    ::testing::Values(FirewallCase{"Dropped", false, kDroppedHint, "", 1, {"Warning/exclamation: " + kDroppedHint}},
                      FirewallCase{"NothingSeen", false, std::nullopt, "", 1, {}},
                      FirewallCase{"ABoxAnswers", true, kDroppedHint, "", 0, {}},
                      // The taken port explains the silence already.
                      FirewallCase{
                          "PortTaken", false, kDroppedHint, kPortTaken, 0, {"Warning/exclamation: " + kPortTaken}}),
    [](const ::testing::TestParamInfo<FirewallCase>& param) { return std::string(param.param.name); });

TEST_F(MainDialogTest, ExitReleasesTheDevicesAndStopsTheNetwork) {
    runWindow([&](MainDialog& window) {
        ASSERT_EQ(state.deviceList.count(), 1);
        window.pushButton(kExitButton).click();
        EXPECT_TRUE(window.hasEnded());
        EXPECT_TRUE(state.deviceList.empty());
        EXPECT_FALSE(network.running());
        EXPECT_TRUE(net.stopped);
    });
}

TEST_F(MainDialogTest, TheCloseBoxStopsTheNetworkButLeavesTheDeviceList) {
    const int result = runWindow([&](MainDialog& window) {
        window.handleCloseRequest();
        EXPECT_TRUE(window.hasEnded());
        EXPECT_FALSE(network.running());
        EXPECT_EQ(state.deviceList.count(), 1);
    });
    EXPECT_EQ(result, kIdCancel);
}

TEST_F(MainDialogTest, EnterAndEscapeEndTheWindowWithoutStoppingTheNetwork) {
    for (const Key key : {Key::Escape, Key::Return}) {
        network.stopNetwork();
        net.stopped = false;
        const int result = runWindow([&](MainDialog& window) {
            activate(window);
            // In the device list, where no push button has the focus.
            guiBackend().pressKey(window, kDeviceList, key);
            EXPECT_TRUE(window.hasEnded()) << (key == Key::Escape ? "Escape" : "Enter");
            EXPECT_TRUE(network.running());
            EXPECT_FALSE(net.stopped);
            EXPECT_EQ(state.deviceList.count(), 1);
        });
        EXPECT_EQ(result, key == Key::Escape ? kIdCancel : kIdOk);
    }
}

TEST_F(MainDialogTest, TheWindowSystemsRequestToDrawRereadsTheDrivesButTheProgramsOwnRedrawsDoNot) {
    runWindow([&](MainDialog& window) {
        // A letter chosen by the user stays chosen through the program's
        // own redraws, until Connect would use it.
        ComboBox& letters = chooseDriveLetterH(window);
        for (int i = 0; i < 5; ++i) {
            window.control(kShareList).redraw();
            window.control(kDriveLetterCombo).redraw();
            runEventsFor(20);
        }
        EXPECT_EQ(selectedItemOf(letters), "H:");

        // Mapped elsewhere while the window was covered: shown once it is
        // exposed and activated again.
        drives.remote['D'] = "\\\\OFFICE-NAS\\PUBLIC";
        guiBackend().exposeAgain(window);
        runEventsFor(100);
        EXPECT_EQ(itemsOf(letters).front(), "D: \\\\OFFICE-NAS\\PUBLIC");
        EXPECT_EQ(selectedItemOf(letters), "E:") << "the rebuild goes back to the first free letter";
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2),
                  (std::vector<std::vector<std::string>>{{"HDD_1", ""}, {"PUBLIC", "D:"}}));
    });
}

}  // namespace
}  // namespace lumiscan::ui::testing
