// SPDX-License-Identifier: MIT
// The device list of the main window: the rows discovery gives, what a
// click on a row or on empty space does, what keyboard selection does,
// Refresh, and the subnet test behind the four device buttons.
#include "tests/gui/window_test_fixture.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;
using Rows = std::vector<std::vector<std::string>>;

// The PC has 198.18.1.2/24 on its first interface and 198.18.2.2/24 on its
// second; a static box and a DHCP client on the first LAN, a box on the
// second and one there whose address is outside that subnet.
class DeviceListTest : public WindowTest {
protected:
    DeviceListTest() {
        lan1 = addLocalAddress({198, 18, 1, 2});
        lan2 = addLocalAddress({198, 18, 2, 2});
        office = &addBox(lan1, {198, 18, 1, 20}, "OFFICE-NAS");
        backup = &addBox(lan1, {198, 18, 1, 57}, "BACKUP-BOX");
        // The flag is a character, not a number. It makes a click on this box show Enable and lock
        // the address controls.
        backup->dhcp = '1';
        // One share under its own name, so its share list cannot be mistaken for the HDD_1 and
        // PUBLIC that the other clicked boxes show.
        backup->shares = "HDD_a";
        media = &addBox(lan2, {198, 18, 2, 30}, "MEDIA-BOX");
        media->gateway = "198.18.2.254";
        far = &addBox(lan2, {198, 18, 3, 40}, "FAR-STORE");
        far->gateway = "198.18.3.254";
    }

    int lan1 = 0, lan2 = 0;
    // Addresses of the references addBox returns; nothing here owns or frees them. Tests use them
    // to change a box before or during a run and to count the requests it received.
    LanBox* office = nullptr;
    LanBox* backup = nullptr;
    LanBox* media = nullptr;
    LanBox* far = nullptr;
};

TEST_F(DeviceListTest, TheFirstDiscoveryFillsTheRowsInReplyOrderUnderTheirColumns) {
    runWindow([&](MainDialog& window) {
        ListView& devices = window.listView(kDeviceList);
        EXPECT_EQ(devices.columnCount(), 4);
        std::vector<std::pair<std::string, int>> columns;
        for (int c = 0; c < devices.columnCount(); ++c)
            columns.emplace_back(devices.columnHeader(c), devices.columnWidth(c));
        EXPECT_EQ(columns, (std::vector<std::pair<std::string, int>>{
                               {"Name", 94}, {"IP", 81}, {"Netmask", 81}, {"Gateway", 81}}));
        ListView& shares = window.listView(kShareList);
        ASSERT_EQ(shares.columnCount(), 2);
        EXPECT_EQ(shares.columnHeader(0), "Volume Name");
        EXPECT_EQ(shares.columnWidth(0), 120);
        EXPECT_EQ(shares.columnHeader(1), "Location");
        EXPECT_EQ(shares.columnWidth(1), 100);

        EXPECT_EQ(rowsOf(devices, 4), (Rows{{"OFFICE-NAS", "198.18.1.20", "255.255.255.0", "198.18.1.254"},
                                            {"BACKUP-BOX", "198.18.1.57", "255.255.255.0", "198.18.1.254"},
                                            {"MEDIA-BOX", "198.18.2.30", "255.255.255.0", "198.18.2.254"},
                                            {"FAR-STORE", "198.18.3.40", "255.255.255.0", "198.18.3.254"}}));
        EXPECT_EQ(devices.selectedRow(), -1);
        EXPECT_FALSE(window.deviceSelected());
        EXPECT_EQ(shares.rowCount(), 0);
        EXPECT_EQ(selectedItemOf(window.comboBox(kReceiveDhcpCombo)), "(none)");
        EXPECT_EQ(itemsOf(window.comboBox(kReceiveDhcpCombo)), (std::vector<std::string>{"Disable", "Enable"}));
        EXPECT_EQ(deviceButtons(window),
                  (std::map<std::string, bool>{
                      {"Connect", true}, {"Disconnect", true}, {"Configuration", true}, {"Language", true}}));
        EXPECT_TRUE(window.pushButton(kRefreshButton).isEnabled());
    });
}

// One click has to update four things: the selection texts in the shared state, the LAN panel, the
// focus and the share list. The share names come from a detail query to the box, and the drive
// letters from the PC's own mappings.
TEST_F(DeviceListTest, ClickingARowSelectsTheDeviceFillsTheLanPanelAndAsksForItsShares) {
    // The mapping spells the share hdd_1 while the box reports HDD_1, so the Y: in the row shows
    // that share names match whatever their case.
    drives.remote['Y'] = "\\\\OFFICE-NAS\\hdd_1";
    runWindow([&](MainDialog& window) {
        activate(window);
        // Focus is put elsewhere first; otherwise the list might hold it already and the focus
        // check below would prove nothing.
        window.control(kRefreshButton).setFocus();
        clickDevice(window, "198.18.1.20");
        EXPECT_TRUE(window.control(kDeviceList).hasFocus());
        EXPECT_TRUE(window.deviceSelected());
        EXPECT_EQ(state.selectedIp, "198.18.1.20");
        EXPECT_EQ(state.selectedAddress, "198.18.1.20");
        EXPECT_EQ(window.ipAddress(kIpControl).text(), "198.18.1.20");
        EXPECT_EQ(window.ipAddress(kNetmaskControl).text(), "255.255.255.0");
        EXPECT_EQ(window.ipAddress(kGatewayControl).text(), "198.18.1.254");
        EXPECT_EQ(selectedItemOf(window.comboBox(kReceiveDhcpCombo)), "Disable");
        EXPECT_TRUE(window.ipAddress(kIpControl).isEnabled());
        // Counting by sub-code picks out the detail query, so other requests the box gets cannot
        // hide a second one.
        EXPECT_EQ(office->count(wire::kQuery, static_cast<int>(wire::QueryCode::DeviceDetail)), 1);
        // The click compares hosts ignoring case, and shares always do.
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2), (Rows{{"HDD_1", "Y:"}, {"PUBLIC", ""}}));
    });
}

// The list reports one click and then a double click, which the window
// ignores.
TEST_F(DeviceListTest, ADoubleClickOnARowAsksTheBoxOnce) {
    // A window that treated the double click as another click would send a second detail query, so
    // the count of 1 is the real check here. The selection and shares must still be those of a
    // normal click.
    runWindow([&](MainDialog& window) {
        activate(window);
        const int row = rowOf(window, "198.18.2.30");
        guiBackend().doubleClickListRow(window, kDeviceList, row);
        EXPECT_EQ(media->count(wire::kQuery, static_cast<int>(wire::QueryCode::DeviceDetail)), 1);
        EXPECT_EQ(state.selectedIp, "198.18.2.30");
        EXPECT_TRUE(window.deviceSelected());
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2), (Rows{{"HDD_1", ""}, {"PUBLIC", ""}}));

        // The next single click is a click again.
        guiBackend().clickListRow(window, kDeviceList, row);
        // The total goes from 1 to 2: clicking the row that is already selected asks the box
        // again, and the ignored double click leaves nothing behind that swallows it.
        EXPECT_EQ(media->count(wire::kQuery, static_cast<int>(wire::QueryCode::DeviceDetail)), 2);
    });
}

// The lock follows the DHCP state of the box clicked last. The second click shows that it is
// lifted again and does not stick from one device to the next.
TEST_F(DeviceListTest, ADhcpClientShowsEnableWithTheAddressControlsLockedUntilAStaticBoxIsClicked) {
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.57");
        EXPECT_EQ(selectedItemOf(window.comboBox(kReceiveDhcpCombo)), "Enable");
        for (int id : {kIpControl, kNetmaskControl, kGatewayControl}) {
            EXPECT_FALSE(window.ipAddress(id).isEnabled()) << id;
        }
        EXPECT_EQ(window.ipAddress(kIpControl).text(), "198.18.1.57") << "shown all the same";
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2), (Rows{{"HDD_a", ""}}));

        clickDevice(window, "198.18.1.20");
        EXPECT_EQ(selectedItemOf(window.comboBox(kReceiveDhcpCombo)), "Disable");
        for (int id : {kIpControl, kNetmaskControl, kGatewayControl}) {
            EXPECT_TRUE(window.ipAddress(id).isEnabled()) << id;
        }
    });
}

// A device is clicked first so that the panels have contents to lose. The flag is already true at
// that point, so this test shows only that the empty click does not clear it; the next test shows
// that it sets it.
TEST_F(DeviceListTest, AClickOnEmptySpaceSetsTheFlagAndLeavesThePanelsAsTheyWere) {
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        // Counts queries of every sub-code, so a query of another kind after the empty click would
        // also be noticed.
        const int detailQueries = office->count(wire::kQuery);
        // Row -1 stands for a click that hits no row, the same value selectedRow gives when
        // nothing is selected.
        window.listView(kDeviceList).clickRow(-1);
        EXPECT_EQ(window.listView(kDeviceList).selectedRow(), -1) << "the click drops the selection";
        EXPECT_TRUE(window.deviceSelected());
        EXPECT_EQ(window.ipAddress(kIpControl).text(), "198.18.1.20");
        EXPECT_EQ(selectedItemOf(window.comboBox(kReceiveDhcpCombo)), "Disable");
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2), (Rows{{"HDD_1", ""}, {"PUBLIC", ""}}));
        EXPECT_EQ(office->count(wire::kQuery), detailQueries) << "nothing is asked";
        EXPECT_EQ(state.selectedIp, "198.18.1.20");
    });
}

// With no earlier click, the flag can come only from the click on empty space. A true
// deviceSelected therefore does not promise that a device was chosen: the panel is still blank and
// the combo box has no item.
TEST_F(DeviceListTest, AFirstClickOnEmptySpaceSelectsNoDhcpItem) {
    runWindow([&](MainDialog& window) {
        window.listView(kDeviceList).clickRow(-1);
        EXPECT_TRUE(window.deviceSelected());
        EXPECT_EQ(selectedItemOf(window.comboBox(kReceiveDhcpCombo)), "(none)");
        EXPECT_TRUE(window.ipAddress(kIpControl).isBlank());
    });
}

// A keyboard user picks a box as a click does: each move to another row
// loads it with one detail query to that box; a key that leaves the
// selection where it was asks nothing.
TEST_F(DeviceListTest, SelectingARowWithTheKeyboardLoadsItOnceAsAClickDoes) {
    runWindow([&](MainDialog& window) {
        activate(window);
        ListView& devices = window.listView(kDeviceList);
        const auto detailQueries = [&] {
            std::map<std::string, int> asked;
            for (const auto& box : boxes) {
                if (const int n = box->count(wire::kQuery, static_cast<int>(wire::QueryCode::DeviceDetail)); n > 0) {
                    asked[box->name] = n;
                }
            }
            return asked;
        };
        const auto selectedName = [&] { return devices.itemText(devices.selectedRow(), 0); };

        guiBackend().pressKey(window, kDeviceList, Key::Down);
        ASSERT_GE(devices.selectedRow(), 0) << "the key did select a row";
        const std::string first = selectedName();
        EXPECT_TRUE(window.deviceSelected());
        EXPECT_EQ(state.selectedIp, devices.itemText(devices.selectedRow(), 1));
        EXPECT_EQ(window.ipAddress(kIpControl).text(), devices.itemText(devices.selectedRow(), 1));
        EXPECT_NE(selectedItemOf(window.comboBox(kReceiveDhcpCombo)), "(none)");
        EXPECT_EQ(detailQueries(), (std::map<std::string, int>{{first, 1}}));

        guiBackend().pressKey(window, kDeviceList, Key::End);
        const std::string last = selectedName();
        ASSERT_NE(last, first);
        EXPECT_EQ(detailQueries(), (std::map<std::string, int>{{first, 1}, {last, 1}}));
        EXPECT_EQ(state.selectedIp, devices.itemText(devices.selectedRow(), 1));

        // Already there: End and Down at the last row move nothing.
        guiBackend().pressKey(window, kDeviceList, Key::End);
        guiBackend().pressKey(window, kDeviceList, Key::Down);
        EXPECT_EQ(detailQueries(), (std::map<std::string, int>{{first, 1}, {last, 1}}));

        guiBackend().pressKey(window, kDeviceList, Key::Up);
        const std::string before = selectedName();
        EXPECT_EQ(detailQueries()[before], before == first ? 2 : 1);
        EXPECT_EQ(detailQueries()[last], 1);
    });
}

TEST_F(DeviceListTest, RefreshRediscoversAndClearsTheSelectionButKeepsWhatOnlyAClickSets) {
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.3.40");
        ASSERT_FALSE(window.pushButton(kConnectButton).isEnabled());
        // The box on the second LAN goes away before the new discovery.
        media->answering = false;
        const int discoveries = office->count(wire::kDiscoveryRequest);

        window.pushButton(kRefreshButton).click();
        EXPECT_GT(office->count(wire::kDiscoveryRequest), discoveries);
        EXPECT_EQ(rowsOf(window.listView(kDeviceList), 2),
                  (Rows{{"OFFICE-NAS", "198.18.1.20"}, {"BACKUP-BOX", "198.18.1.57"}, {"FAR-STORE", "198.18.3.40"}}));
        EXPECT_EQ(window.listView(kDeviceList).selectedRow(), -1);
        EXPECT_EQ(window.listView(kShareList).rowCount(), 0);
        for (int id : {kIpControl, kNetmaskControl, kGatewayControl}) {
            EXPECT_TRUE(window.ipAddress(id).isBlank()) << id;
        }
        EXPECT_FALSE(window.deviceSelected());
        EXPECT_TRUE(window.pushButton(kRefreshButton).isEnabled());
        // Left alone: the selection texts, the DHCP item, the shared list
        // and the buttons the click disabled.
        EXPECT_EQ(state.selectedIp, "198.18.3.40");
        EXPECT_EQ(state.selectedAddress, "198.18.3.40");
        EXPECT_EQ(selectedItemOf(window.comboBox(kReceiveDhcpCombo)), "Disable");
        EXPECT_EQ(deviceButtons(window),
                  (std::map<std::string, bool>{
                      {"Connect", false}, {"Disconnect", false}, {"Configuration", false}, {"Language", false}}));

        // Apply and Language now answer as if nothing had been clicked.
        window.pushButton(kApplyButton).click();
        window.pushButton(kLanguageButton).enable(true);
        window.pushButton(kLanguageButton).click();
        EXPECT_EQ(messages(), (std::vector<std::string>{"Error/stop: Please select a device in the above section.",
                                                        "Error/stop: Please select a device."}));
    });
}

// The netmask replaces the one of the box at deviceIp, and usable is the state expected of all
// four buttons. The description becomes the test's name, so no two cases may share one.
struct SubnetCase {
    const char* description;
    const char* deviceIp;
    const char* netmask;
    bool usable;
};

// Takes the parameter through the interface class because DeviceListTest already brings the test
// base class. Each case gets freshly built boxes, so a changed netmask does not leak into the
// next.
class SubnetTest : public DeviceListTest, public ::testing::WithParamInterface<SubnetCase> {};

// The test uses the local address of the interface that found the box and
// the box's own netmask.
TEST_P(SubnetTest, TheFourDeviceButtonsFollowTheSubnetOfTheClickedBox) {
    const SubnetCase& c = GetParam();
    for (LanBox* box : {office, backup, media, far}) {
        if (box->addressText() == c.deviceIp) box->netmask = c.netmask;
    }
    runWindow([&](MainDialog& window) {
        // Start from the opposite state, so both directions are seen.
        clickDevice(window, c.usable ? "198.18.3.40" : "198.18.1.20");
        clickDevice(window, c.deviceIp);
        EXPECT_EQ(
            deviceButtons(window),
            (std::map<std::string, bool>{
                {"Connect", c.usable}, {"Disconnect", c.usable}, {"Configuration", c.usable}, {"Language", c.usable}}));
        EXPECT_TRUE(window.pushButton(kApplyButton).isEnabled()) << "its settings can still be changed";
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubnetTest,
    ::testing::Values(SubnetCase{"box on the first LAN", "198.18.1.20", "255.255.255.0", true},
                      SubnetCase{"box found through the second interface", "198.18.2.30", "255.255.255.0", true},
                      SubnetCase{"box outside the subnet of its LAN", "198.18.3.40", "255.255.255.0", false},
                      SubnetCase{"the box's own wider netmask takes it in", "198.18.3.40", "255.255.0.0", true},
                      SubnetCase{"a netmask of zeros puts everything on the subnet", "198.18.3.40", "0.0.0.0", true},
                      SubnetCase{"a narrow netmask puts a neighbour outside", "198.18.1.57", "255.255.255.240", false}),
    [](const ::testing::TestParamInfo<SubnetCase>& row) { return testNameOf(row.param.description); });

// E: names the box by host name and X: by address, and both lead to HDD_1, so both forms match and
// the later letter wins. P: differs from the box's name only in letter case, which separates the
// click's comparison from the repaint's.
TEST_F(DeviceListTest, TheLaterOfTwoLettersOnOneShareIsShownAndTheRepaintComparesHostsExactly) {
    drives.remote['E'] = "\\\\OFFICE-NAS\\HDD_1";
    drives.remote['X'] = "\\\\198.18.1.20\\hdd_1";
    drives.remote['P'] = "\\\\office-nas\\PUBLIC";
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2), (Rows{{"HDD_1", "X:"}, {"PUBLIC", "P:"}}));

        // Activating the window and letting events run gives it time to repaint, which fills in
        // the letters again. X: survives because an address has no letter case and the share name
        // is still compared without it.
        activate(window);
        runEventsFor(100);
        // The host in other letter case no longer matches: the repaint's
        // comparison is exact.
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2), (Rows{{"HDD_1", "X:"}, {"PUBLIC", ""}}));
    });
}

TEST_F(DeviceListTest, APCWithoutAnInterfaceOpensTheWindowWithAnEmptyList) {
    FakeClock quietClock;
    FakeNetwork noInterfaces(quietClock);
    NetworkLayer bare(noInterfaces, quietClock, random);
    DeviceTransactions bareTransactions(state, bare, console);
    AppServices bareServices{state,    bare,    bareTransactions, driveTable, drives, facts, clock,
                             commands, browser, reachability,     {},         {},     {}};
    ASSERT_TRUE(bare.startNetwork());
    MainDialog window(env.environment, bareServices);
    env.answer(kMainDialog, [&](Dialog& open) {
        EXPECT_EQ(window.listView(kDeviceList).rowCount(), 0);
        EXPECT_TRUE(open.isOpen());
        open.endDialog(kIdCancel);
    });
    window.doModal();
}

}  // namespace
}  // namespace lumiscan::ui::testing
