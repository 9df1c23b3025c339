// SPDX-License-Identifier: MIT
// The main window's paint-time refresh does not run for the repaints Qt
// makes of the window for the program itself.

#include "tests/gui/main_dialog_fixture.h"
#include "tests/gui/qt_gui_backend.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;

TEST_F(MainDialogTest, QtsOwnRepaintsOfTheWindowDoNotRereadTheDrives) {
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        activate(window);
        runEventsFor(100);
        ComboBox& letters = window.comboBox(kDriveLetterCombo);
        ASSERT_EQ(selectedItemOf(letters), "D:");

        // A letter chosen by the user stays chosen through the repaints Qt
        // makes for the program, until Connect would use it.
        letters.chooseItem(letters.findExact("H:"));
        drives.remote['D'] = "\\\\OFFICE-NAS\\PUBLIC";
        for (int i = 0; i < 5; ++i) {
            windowWidget(window).repaint();
            runEventsFor(20);
        }
        EXPECT_EQ(selectedItemOf(letters), "H:");
        EXPECT_EQ(itemsOf(letters).front(), "D:") << "not reread";
    });
}

}  // namespace
}  // namespace lumiscan::ui::testing
