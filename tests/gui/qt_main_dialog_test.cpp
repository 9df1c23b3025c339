// SPDX-License-Identifier: MIT
// The main window where the Qt backend's own parts show: the About item of
// its context menu, and the refresh it runs when Qt asks for the window to
// be drawn (Qt's own repaints, another window covering it).
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "tests/gui/main_dialog_fixture.h"
#include "tests/gui/qt_gui_backend.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;

QMenu* openContextMenu(Dialog& open) {
    QWidget& window = windowWidget(open);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), window.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&window, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

TEST_F(MainDialogTest, TheAboutBoxOpensFromItsButtonAndFromTheLastItemOfTheContextMenu) {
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
        QMenu* menu = openContextMenu(window);
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> texts;
        for (const QAction* action : menu->actions()) {
            texts.push_back(action->isSeparator() ? "---" : action->text().toStdString());
        }
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[texts.size() - 2], "---");
        EXPECT_EQ(texts.back(), "About Network Storage Adapter(&A)...");
        menu->actions().back()->trigger();
        menu->close();
        runEventsFor(30);  // the command runs once the menu has gone
        EXPECT_EQ(opened(kAboutDialog), 2);
        EXPECT_FALSE(window.hasEnded());
    });
    EXPECT_EQ(env.seam.unusedAnswers(), 0u);
}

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
