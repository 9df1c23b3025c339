// SPDX-License-Identifier: MIT
// The message boxes the user sees without a seam: Qt's own, in the
// program's colours and over the nearest owner window on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "tests/gui/probe_dialog.h"
#include "tests/gui/qt_gui_backend.h"

namespace lumiscan::ui::testing {
namespace {

TEST(MessageBoxes, WithoutASeamTheUserSeesThemInTheProgramsColours) {
    GuiTestEnvironment env;
    env.environment.setModalSeam(nullptr);
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QColor background;
    QColor foreground;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        background = box->palette().color(QPalette::Window);
        foreground = box->palette().color(QPalette::WindowText);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(env.environment.messageBox("Failed to map drive.", "Error", MessageBoxIcon::Stop), kIdOk);
    EXPECT_EQ(text, "Failed to map drive.");
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(background, QColor(0, 98, 147));
    EXPECT_EQ(foreground, QColor(255, 255, 255));
}

TEST(MessageBoxes, SitOverTheNearestOwnerWindowOnScreen) {
    GuiTestEnvironment env;
    ProbeDialog main(env.environment);
    ProbeDialog notYetShown(env.environment);
    QWidget* mainWindow = nullptr;
    QWidget* boxParent = nullptr;
    notYetShown.onInit = [&](ProbeDialog& self) {
        env.environment.setModalSeam(nullptr);
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxParent = box->parentWidget();
                box->button(QMessageBox::Ok)->click();
            }
        });
        self.messageBox("No hard drives were detected.", "", MessageBoxIcon::None);
        self.endDialog(kIdOk);
        return true;
    };
    env.answer(kProbeTemplate, [&](Dialog& open) {
        mainWindow = &windowWidget(open);
        EXPECT_EQ(notYetShown.doModal(), kIdOk);
        open.endDialog(kIdOk);
    });
    main.doModal();
    EXPECT_EQ(boxParent, mainWindow);
}

}  // namespace
}  // namespace lumiscan::ui::testing
