// SPDX-License-Identifier: MIT
// The paint-time refresh runs when the window system asks for the window to
// be drawn anew, and never because of the program's own repaints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "tests/gui/probe_dialog.h"
#include "tests/gui/qt_gui_backend.h"

namespace lumiscan::ui::testing {
namespace {

void runEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
}

TEST(PaintRefresh, RunsOnShowRestoreAndActivationButNotOnRepaints) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    // Like the main window's refresh: refill a combo box and a list, which
    // repaints both and must not ask for another refresh.
    dialog.onPaintRefresh = [](ProbeDialog& self) {
        ComboBox& combo = self.comboBox(kProbeCombo);
        combo.clear();
        for (const char* letter : {"D:", "E:", "F:"}) {
            combo.addItem(letter);
        }
        combo.setSelectedIndex(0);
        ListView& list = self.listView(kProbeList);
        list.deleteAllRows();
        list.insertRow(0, "HDD_1");
        list.redraw();
    };
    ProbeDialog other(env.environment);
    env.answer(kProbeTemplate, [&](Dialog& open) {
        activate(open);
        runEventsFor(100);
        const int afterShow = dialog.paintRefreshes;
        EXPECT_GE(afterShow, 1) << "showing the window is a request to draw it";

        for (int i = 0; i < 10; ++i) {
            windowWidget(open).repaint();
            open.control(kProbeCombo).redraw();
        }
        runEventsFor(200);
        EXPECT_EQ(dialog.paintRefreshes, afterShow) << "the program's own repaints are not requests";

        open.minimize();
        runEventsFor(50);
        const int whileMinimised = dialog.paintRefreshes;
        windowWidget(open).showNormal();
        runEventsFor(100);
        EXPECT_GT(dialog.paintRefreshes, whileMinimised) << "restored";

        // Another window takes the activation and gives it back (modal, or
        // the dialog's own modality would keep it from being activated).
        const int beforeActivation = dialog.paintRefreshes;
        QWidget elsewhere;
        elsewhere.setWindowModality(Qt::ApplicationModal);
        elsewhere.resize(50, 50);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.hide();
        windowWidget(open).activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&windowWidget(open)));
        runEventsFor(100);
        EXPECT_GT(dialog.paintRefreshes, beforeActivation) << "activated";
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
}

TEST(PaintRefresh, AChoiceMadeInTheComboBoxSurvivesTheProgramsRepaints) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    dialog.onPaintRefresh = [](ProbeDialog& self) { self.comboBox(kProbeCombo).setSelectedIndex(0); };
    env.answer(kProbeTemplate, [&](Dialog& open) {
        activate(open);
        runEventsFor(100);
        open.comboBox(kProbeCombo).chooseItem(2);
        for (int i = 0; i < 5; ++i) {
            windowWidget(open).update();
            runEventsFor(20);
        }
        EXPECT_EQ(open.comboBox(kProbeCombo).selectedIndex(), 2);
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
}

}  // namespace
}  // namespace lumiscan::ui::testing
