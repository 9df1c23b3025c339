// SPDX-License-Identifier: MIT
// Qt's message box takes the program's dialog colours.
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
    QColor background;
    QColor foreground;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        background = box->palette().color(QPalette::Window);
        foreground = box->palette().color(QPalette::WindowText);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(env.environment.messageBox("Failed to map drive.", "Error", MessageBoxIcon::Stop), kIdOk);
    EXPECT_EQ(text, "Failed to map drive.");
    EXPECT_EQ(background, QColor(0, 98, 147));
    EXPECT_EQ(foreground, QColor(255, 255, 255));
}

}  // namespace
}  // namespace lumiscan::ui::testing
