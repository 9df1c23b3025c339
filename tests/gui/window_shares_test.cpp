// SPDX-License-Identifier: MIT
// Connect, Disconnect, Configuration and Language as the main window runs
// them: which rows and items it hands to the flows, the messages, and the
// lists it rebuilds afterwards.

#include "tests/gui/window_test_fixture.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;
using Messages = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;
using Items = std::vector<std::string>;

// Presses the main window's buttons on a simulated network and checks what reached the drives, the
// reachability tester and the command starter. The constructor prepares the box, the drive letters
// and the browser before a window exists, because the window builds its lists from them. Inside
// runWindow a test clicks the box, which fills the share list, then picks a share row and a
// letter, often through prepare, and presses a button. drives.calls and tester.addresses keep
// growing until a test clears them, whereas prepare drops the recorded messages, so messages()
// afterwards tells of the button alone.
class SharesTest : public WindowTest {
protected:
    SharesTest() {
        lan = addLocalAddress({198, 18, 1, 2});
        office = &addBox(lan, {198, 18, 1, 20}, "OFFICE-NAS");
        // D: and R: are local drives and so drop out of the letter list, which makes E: the first
        // free letter in these tests.
        drives.localTypes['D'] = platform::DriveType::Fixed;
        drives.localTypes['R'] = platform::DriveType::CdRom;
        drives.remote['F'] = "\\\\OTHER\\media";
        // A network drive below D:, there to show that being mapped does not bring a letter before
        // D: into the list.
        drives.remote['B'] = "\\\\OTHER\\floppy";
        // The lookup takes two steps: this value names an entry, and the shell\open\command value
        // below that entry gives the program to start.
        browser.values["Software\\Clients\\StartMenuInternet"] = "firefox-esr.desktop";
        browser.values["Software\\Clients\\StartMenuInternet\\firefox-esr.desktop\\shell\\open\\command"] =
            "/usr/bin/firefox-esr";
    }

    // Clicks the box and selects a share row and a drive letter item.
    void prepare(MainDialog& window, int shareRow, const std::string& letterItem) {
        // The click comes first because it fills the share list; before it there is no row to
        // select. Row 0 is HDD_1 and row 1 is PUBLIC, and a negative shareRow skips the selection.
        clickDevice(window, "198.18.1.20");
        if (shareRow >= 0) window.listView(kShareList).selectRow(shareRow);
        ComboBox& letters = window.comboBox(kDriveLetterCombo);
        const int index = letters.findExact(letterItem);
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // with whatever letter was selected before.
        ASSERT_GE(index, 0) << letterItem;
        letters.chooseItem(index);
        env.seam.clearRecords();
    }

    // Counts the discovery requests this box has received. The tests compare it before and after a
    // button to see whether the window searched the network again.
    int discoveries() const { return office->count(wire::kDiscoveryRequest); }

    int lan = 0;
    LanBox* office = nullptr;
};

TEST_F(SharesTest, TheDriveLetterListHasFreeAndNetworkLettersFromDAndSelectsTheFirstFreeOne) {
    runWindow([&](MainDialog& window) {
        ComboBox& letters = window.comboBox(kDriveLetterCombo);
        const Items items = itemsOf(letters);
        // D to Z are 23 letters, and the two local drives leave 21. F: is mapped and still counts,
        // listed together with its location.
        ASSERT_EQ(items.size(), 21u) << "D: and R: are local drives, A: to C: are never listed";
        EXPECT_EQ(items.front(), "E:");
        EXPECT_EQ(items[1], "F: \\\\OTHER\\media");
        EXPECT_EQ(items.back(), "Z:");
        EXPECT_EQ(std::count(items.begin(), items.end(), "R:"), 0);
        EXPECT_EQ(selectedItemOf(letters), "E:");
    });
}

TEST_F(SharesTest, WithEveryListedLetterConnectedNothingIsSelectedAndConnectStopsQuietly) {
    // With D: and R: local, this maps the other 21 letters, F: being mapped anew. It has to happen
    // before the window opens and builds the list.
    for (char letter = 'E'; letter <= 'Z'; ++letter) {
        if (letter != 'R') drives.remote[letter] = std::string("\\\\OTHER\\s") + letter;
    }
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        window.listView(kShareList).selectRow(0);
        EXPECT_EQ(selectedItemOf(window.comboBox(kDriveLetterCombo)), "(none)");
        drives.calls.clear();
        window.pushButton(kConnectButton).click();
        EXPECT_EQ(messages(), Messages{});
        EXPECT_EQ(drives.calls, Items{});
        // The recorded address shows the order inside Connect: the box is probed first, and the
        // missing letter ends it only after that.
        EXPECT_EQ(tester.addresses(), Items{"198.18.1.20"}) << "after the reachability check";
    });
}

TEST_F(SharesTest, ConnectMapsTheSelectedShareToTheChosenLetterAndShowsItEverywhere) {
    runWindow([&](MainDialog& window) {
        prepare(window, 0, "G:");
        window.pushButton(kConnectButton).click();
        EXPECT_EQ(messages(), (Messages{"Confirm/information: Successfully mapped drive."}));
        EXPECT_EQ(drives.calls, (Items{"cancel G:", "add G: \\\\OFFICE-NAS\\HDD_1 as ''"}));
        EXPECT_EQ(tester.addresses(), Items{"198.18.1.20"});
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2), (Rows{{"HDD_1", "G:"}, {"PUBLIC", ""}}));
        ComboBox& letters = window.comboBox(kDriveLetterCombo);
        EXPECT_GE(letters.findExact("G: \\\\OFFICE-NAS\\HDD_1"), 0);
        EXPECT_EQ(selectedItemOf(letters), "E:") << "back on the first free letter";
        EXPECT_FALSE(services.window.login.admin);
    });
}

// A desktop that refuses to mount a box's SMB1 share leaves the mapping
// standing; the window says why once, not at every Connect.
TEST_F(SharesTest, AShareTheDesktopWouldNotMountIsMappedAndTheReasonToldOnce) {
    drives.notice = "The drive is mapped, but the file manager does not show the share.";
    runWindow([&](MainDialog& window) {
        prepare(window, 0, "G:");
        window.pushButton(kConnectButton).click();
        EXPECT_EQ(messages(), (Messages{"Confirm/information: Successfully mapped drive.",
                                        "Warning/exclamation: " + drives.notice}));
        // prepare drops the first Connect's messages, so the list checked below holds the second
        // one's alone. Another row and letter show that the notice is held back for the later
        // mapping too, not just for the same share.
        prepare(window, 1, "H:");
        window.pushButton(kConnectButton).click();
        EXPECT_EQ(messages(), (Messages{"Confirm/information: Successfully mapped drive."})) << "told once";
    });
}

// A box set to codepage 950 sends its name and share names in Big5 bytes,
// which are no UTF-8. They are shown decoded (each such byte as its Latin-1
// character) but matched and mapped as the bytes the box sent.
TEST_F(SharesTest, ABig5NameIsMatchedAndMappedByTheBytesTheBoxSent) {
    const std::string name = "\xA4\xBD\xA5\xCE-NAS";  // "公用" in Big5
    const std::string share = "\xB8\xEA\xAE\xC6";     // "資料" in Big5
    // Added before the window opens, so that the device list holds it beside the fixture's box.
    LanBox& big5 = addBox(lan, {198, 18, 1, 30}, name);
    big5.shares = "HDD_1:" + share;
    // The location is built from the same raw bytes the box sends. Were either side decoded before
    // the comparison, Y: would not appear beside the share.
    drives.remote['Y'] = "\\\\" + name + "\\" + share;
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.30");
        // rowsOf gives the bytes held in the list, while shownCellText below gives the text as
        // displayed, where the byte A4 has become U+00A4.
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2), (Rows{{"HDD_1", ""}, {share, "Y:"}}))
            << "the mapped letter is found by the name's bytes";
        // Each byte as its Latin-1 letter; under the ANSI code page 1252
        // these four are the same letters.
        EXPECT_EQ(guiBackend().shownCellText(window, kDeviceList, rowOf(window, "198.18.1.30"), 0),
                  "\u00a4\u00bd\u00a5\u00ce-NAS");

        window.listView(kShareList).selectRow(0);
        ComboBox& letters = window.comboBox(kDriveLetterCombo);
        letters.chooseItem(letters.findExact("G:"));
        env.seam.clearRecords();
        window.pushButton(kConnectButton).click();
        EXPECT_EQ(messages(), (Messages{"Confirm/information: Successfully mapped drive."}));
        // The path handed to the drives carries the undecoded name; the decoded text serves for
        // display alone.
        EXPECT_EQ(drives.calls, (Items{"cancel G:", "add G: \\\\" + name + "\\HDD_1 as ''"}));
        // Drawn again, the share list still finds both letters.
        window.handlePaintRefresh();
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2), (Rows{{"HDD_1", "G:"}, {share, "Y:"}}));
    });
}

TEST_F(SharesTest, ARefusedShareAsksForALoginOnceAndThenReportsTheFailure) {
    // Makes the mapping fail under the typed login as well, so the test passes through both rounds
    // of attempts.
    drives.addSucceeds = false;
    env.answer(kLoginDialog, [&](Dialog& login) {
        EXPECT_TRUE(login.edit(kUserNameEdit).isEnabled()) << "share mode on Linux";
        login.edit(kUserNameEdit).setText("lumi");
        login.edit(kPasswordEdit).setText("hunter2");
        login.pushButton(kIdOk).click();
    });
    runWindow([&](MainDialog& window) {
        prepare(window, 1, "E:");
        window.pushButton(kConnectButton).click();
        EXPECT_EQ(messages(), (Messages{"Error/stop: Failed to map drive."}));
        // The first attempt without a user is at index 1 and the first as lumi at index 7, six
        // calls later. Six more from there end at index 12, which gives 13 calls.
        ASSERT_EQ(drives.calls.size(), 13u);
        EXPECT_EQ(drives.calls[1], "add E: \\\\OFFICE-NAS\\PUBLIC as ''");
        EXPECT_EQ(drives.calls[7], "add E: \\\\OFFICE-NAS\\PUBLIC as 'lumi'");
        // The second refusal must not bring up the login again; it ends in the failure message.
        EXPECT_EQ(std::count(env.seam.openedDialogs().begin(), env.seam.openedDialogs().end(), kLoginDialog), 1);
        // A typed password must not turn up in a message, whatever the message reports.
        for (const auto& box : env.seam.messageBoxes()) {
            EXPECT_EQ(box.text.find("hunter2"), std::string::npos);
        }
    });
}

TEST_F(SharesTest, ConnectWithoutAShareRowAsksForASelection) {
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        window.pushButton(kConnectButton).click();
        EXPECT_EQ(messages(), (Messages{"Warning/exclamation: Please select a device in the above section."}));
        EXPECT_EQ(drives.calls, Items{});
        // The missing share row is noticed before the box is probed, so Connect checks in this
        // order: share row, reachability, letter.
        EXPECT_EQ(tester.addresses(), Items{});
    });
}

TEST_F(SharesTest, ABoxThatNoLongerAnswersIsReportedAndTheListsAreRebuilt) {
    tester.reachable = false;
    runWindow([&](MainDialog& window) {
        prepare(window, 0, "G:");
        const int before = discoveries();
        window.pushButton(kConnectButton).click();
        EXPECT_EQ(messages(), (Messages{"Warning/exclamation: Device is no longer available."}));
        EXPECT_EQ(drives.calls, Items{});
        EXPECT_GT(discoveries(), before);
        EXPECT_FALSE(window.deviceSelected());
        EXPECT_EQ(window.listView(kShareList).rowCount(), 0);
        EXPECT_EQ(reachability.verdict(), 0);

        clickDevice(window, "198.18.1.20");
        env.seam.clearRecords();
        window.pushButton(kConfigurationButton).click();
        EXPECT_EQ(messages(), (Messages{"Warning/exclamation: Device is no longer available."}));
        EXPECT_EQ(commands.started, Items{}) << "no browser for a box that is gone";
    });
}

TEST_F(SharesTest, DisconnectTakesTheShareRowsLocationOrElseTheChosenLetter) {
    // Gives share row 0 a location, X:, so that the row and the combo box name different letters.
    drives.remote['X'] = "\\\\OFFICE-NAS\\HDD_1";
    runWindow([&](MainDialog& window) {
        // The share row wins over the combo box.
        prepare(window, 0, "F: \\\\OTHER\\media");
        window.pushButton(kDisconnectButton).click();
        EXPECT_EQ(messages(), (Messages{"Confirm/information: Successfully unmapped drive."}));
        // F: was chosen in the combo box, yet X: is the one call made; the row's location replaces
        // the chosen letter and is not added to it.
        EXPECT_EQ(drives.calls, Items{"cancel X:"});
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2), (Rows{{"HDD_1", ""}, {"PUBLIC", ""}}));
        EXPECT_GE(window.comboBox(kDriveLetterCombo).findExact("X:"), 0);

        // A share row that is not mapped names no letter.
        env.seam.clearRecords();
        window.pushButton(kDisconnectButton).click();
        EXPECT_EQ(messages(), (Messages{"Error/stop: Unable to disconnect this drive.\nPlease select a drive to "
                                        "disconnect and verify that the drive is not being accessed."}));

        // Without a share row, the combo box's letter.
        window.listView(kShareList).selectRow(-1);
        ComboBox& letters = window.comboBox(kDriveLetterCombo);
        // Chosen again because the rebuild after the first disconnect put the combo box back on
        // the first free letter.
        letters.chooseItem(letters.findExact("F: \\\\OTHER\\media"));
        env.seam.clearRecords();
        // Without this the earlier "cancel X:" would still be in the list compared below.
        drives.calls.clear();
        window.pushButton(kDisconnectButton).click();
        EXPECT_EQ(messages(), (Messages{"Confirm/information: Successfully unmapped drive."}));
        EXPECT_EQ(drives.calls, Items{"cancel F:"});
        EXPECT_GE(letters.findExact("F:"), 0);
        // The tester's list was not cleared in this test, so this covers the three presses
        // together.
        EXPECT_EQ(tester.addresses(), Items{}) << "Disconnect does not probe the box";
    });
}

TEST_F(SharesTest, ConfigurationOpensTheBoxsPagesInTheDefaultBrowserWithTheShellAsFallback) {
    runWindow([&](MainDialog& window) {
        window.pushButton(kConfigurationButton).click();
        EXPECT_EQ(messages(), (Messages{"Warning/exclamation: Please select a device to configure."}));
        EXPECT_EQ(commands.started, Items{});

        clickDevice(window, "198.18.1.20");
        env.seam.clearRecords();
        window.pushButton(kConfigurationButton).click();
        EXPECT_EQ(commands.started, Items{"/usr/bin/firefox-esr http://198.18.1.20"});
        EXPECT_EQ(messages(), Messages{});

        commands.started.clear();
        commands.result = platform::CommandStarter::kProgramNotFound;
        window.pushButton(kConfigurationButton).click();
        EXPECT_EQ(commands.started, (Items{"/usr/bin/firefox-esr http://198.18.1.20", "explorer http://198.18.1.20"}));
        EXPECT_EQ(messages(), Messages{}) << "a failed launch is not reported";
    });
}

TEST_F(SharesTest, LanguageNeedsAClickedDeviceAndRefreshesOnlyAfterACompletedFlow) {
    int flows = 0;
    // Captured by reference below, so the test changes the flow's result between two presses
    // without installing another one. In this test -1 is a flow that ended early and 0 a completed
    // one.
    std::int32_t outcome = -1;
    services.runLanguageDialog = [&] {
        ++flows;
        // The box restarted meanwhile, and a drive was mapped elsewhere.
        drives.remote['K'] = "\\\\OFFICE-NAS\\HDD_1";
        return outcome;
    };
    runWindow([&](MainDialog& window) {
        window.pushButton(kLanguageButton).click();
        EXPECT_EQ(messages(), (Messages{"Error/stop: Please select a device."}));
        EXPECT_EQ(flows, 0);

        clickDevice(window, "198.18.1.20");
        int before = discoveries();
        window.pushButton(kLanguageButton).click();
        EXPECT_EQ(flows, 1);
        EXPECT_EQ(discoveries(), before) << "a flow that ended without install refreshes nothing";
        EXPECT_TRUE(window.deviceSelected());
        // findExact gives -1 for an item that is not there. K: was mapped during the flow, so its
        // absence proves that the letter list was not rebuilt.
        EXPECT_EQ(window.comboBox(kDriveLetterCombo).findExact("K: \\\\OFFICE-NAS\\HDD_1"), -1);

        outcome = 0;
        window.pushButton(kLanguageButton).click();
        EXPECT_EQ(flows, 2);
        // The count taken before the first press still serves, since that press was shown to add
        // no request.
        EXPECT_GT(discoveries(), before);
        // The refresh builds the device list anew and drops the selection, so the user has to
        // click a device again before the next button.
        EXPECT_FALSE(window.deviceSelected());
        EXPECT_GE(window.comboBox(kDriveLetterCombo).findExact("K: \\\\OFFICE-NAS\\HDD_1"), 0);
        EXPECT_EQ(window.listView(kDeviceList).selectedRow(), -1);
    });
}

TEST_F(SharesTest, WithoutALanguageFlowTheButtonOnlyChecksTheSelection) {
    // runLanguageDialog is left unset here. With a device selected the button passes its check and
    // must then end without calling it, without a message and without a refresh.
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        const int before = discoveries();
        window.pushButton(kLanguageButton).click();
        EXPECT_EQ(messages(), Messages{});
        EXPECT_EQ(discoveries(), before);
        EXPECT_TRUE(window.deviceSelected());
    });
}

}  // namespace
}  // namespace lumiscan::ui::testing
