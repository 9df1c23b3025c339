// SPDX-License-Identifier: MIT
// The main window's paint-time refresh does not run for the repaints Qt
// makes of the window for the program itself.

#include "tests/gui/main_dialog_fixture.h"
#include "tests/gui/qt_gui_backend.h"

namespace lumiscan::ui::testing {
namespace {

TEST_F(MainDialogTest, QtsOwnRepaintsOfTheWindowDoNotRereadTheDrives) {
    runWindow([&](MainDialog& window) {
        // A letter chosen by the user stays chosen through the repaints Qt
        // makes for the program, until Connect would use it.
        ComboBox& letters = chooseDriveLetterH(window);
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
