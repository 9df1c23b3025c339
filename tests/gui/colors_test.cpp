// SPDX-License-Identifier: MIT
// The program's colours as they end up on screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "ui/resources/control_ids.h"
#include "ui/resources/resource_ids.h"
#include "tests/gui/probe_dialog.h"
#include "tests/gui/qt_gui_backend.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;

TEST(DialogColors, BlueGreenBackgroundWhiteTextAndSystemColouredButtons) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment, kMainDialog);
    env.answer(kMainDialog, [&](Dialog& open) {
        const QImage image = windowWidget(open).grab().toImage();
        EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(0, 98, 147)) << "dialog background";

        // Inside the label "Netmask :" the text is drawn in white.
        const QLabel* netmask = nullptr;
        for (const QLabel* label : windowWidget(open).findChildren<QLabel*>()) {
            if (label->text() == "Netmask :") {
                netmask = label;
            }
        }
        ASSERT_NE(netmask, nullptr);
        int whitePixels = 0;
        const QRect area = netmask->geometry();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel(image.pixel(x, y));
                // The background has no red at all; text drawn in white has plenty.
                whitePixels += pixel.red() > 150 && pixel.green() > 150 && pixel.blue() > 150;
            }
        }
        EXPECT_GT(whitePixels, 20);

        // A push button keeps its grey face.
        const QRect exit = controlWidget(open, kExitButton).geometry();
        const QColor face(image.pixel(exit.left() + 4, exit.center().y()));
        EXPECT_LT(std::abs(face.red() - face.blue()), 24) << "not blue: " << face.name().toStdString();
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
}

TEST(DialogColors, AreWhateverTheProgramSetAtStartUp) {
    GuiTestEnvironment env;
    env.environment.setDialogColors({{10, 20, 30}, {200, 210, 220}});
    ProbeDialog dialog(env.environment);
    env.answer(kProbeTemplate, [&](Dialog& open) {
        EXPECT_EQ(windowWidget(open).palette().color(QPalette::Window), QColor(10, 20, 30));
        EXPECT_EQ(controlWidget(open, kProbeLabel).palette().color(QPalette::WindowText), QColor(200, 210, 220));
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
}

}  // namespace
}  // namespace lumiscan::ui::testing
