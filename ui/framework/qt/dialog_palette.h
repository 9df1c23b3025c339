// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPalette>

#include "ui/framework/dialog_colors.h"

namespace lumiscan::ui::qt {

inline QColor toQColor(const Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// The application's palette with the dialog colours as window background
// and window text: labels, group boxes and message texts take them, while
// buttons, fields and lists keep the system's colours.
QPalette dialogPalette(const DialogColors& colors);

}  // namespace lumiscan::ui::qt
