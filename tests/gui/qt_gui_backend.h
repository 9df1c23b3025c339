// SPDX-License-Identifier: MIT
#pragma once

// The Qt side of the test driver, for the tests that check what only the
// Qt backend has (widget geometry, palettes, the context menu, the paint
// watcher): the widgets behind a dialog.

#include <QWidget>

#include "ui/framework/dialog.h"
#include "ui/framework/qt/qt_dialog_window.h"

namespace lumiscan::ui::testing {

qt::QtDialogWindow& qtWindow(Dialog& dialog);
QWidget& windowWidget(Dialog& dialog);
QWidget& controlWidget(Dialog& dialog, int controlId);

}  // namespace lumiscan::ui::testing
