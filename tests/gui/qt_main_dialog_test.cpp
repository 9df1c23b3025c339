// SPDX-License-Identifier: MIT
// The refresh the main window runs when Qt asks for it to be drawn, and
// not for Qt's repaints of its own: another window covering it, Qt's
// activation.
#include <QTest>

#include "tests/gui/main_dialog_fixture.h"
#include "tests/gui/qt_gui_backend.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;

TEST_F(MainDialogTest, TheWindowSystemsRequestToDrawRereadsTheDrivesButTheProgramsOwnRepaintsDoNot) {
    runWindow([&](MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        activate(window);
        runEventsFor(100);
        ComboBox& letters = window.comboBox(kDriveLetterCombo);
        ASSERT_EQ(selectedItemOf(letters), "D:");

        // A letter chosen by the user stays chosen through the program's
        // own repaints, until Connect would use it.
        letters.chooseItem(letters.findExact("H:"));
        for (int i = 0; i < 5; ++i) {
            windowWidget(window).repaint();
            window.control(kShareList).redraw();
            runEventsFor(20);
        }
        EXPECT_EQ(selectedItemOf(letters), "H:");

        // Mapped elsewhere while the window was covered: shown once it is
        // exposed and activated again.
        drives.remote['D'] = "\\\\OFFICE-NAS\\PUBLIC";
        QWidget elsewhere;
        elsewhere.setWindowModality(Qt::ApplicationModal);
        elsewhere.resize(40, 40);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.hide();
        windowWidget(window).activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&windowWidget(window)));
        runEventsFor(100);
        EXPECT_EQ(itemsOf(letters).front(), "D: \\\\OFFICE-NAS\\PUBLIC");
        EXPECT_EQ(selectedItemOf(letters), "E:") << "the rebuild goes back to the first free letter";
        EXPECT_EQ(rowsOf(window.listView(kShareList), 2),
                  (std::vector<std::vector<std::string>>{{"HDD_1", ""}, {"PUBLIC", "D:"}}));
    });
}

}  // namespace
}  // namespace lumiscan::ui::testing
