// SPDX-License-Identifier: MIT
#include "ui/framework/qt/dialog_palette.h"

#include <QApplication>

namespace lumiscan::ui::qt {

QPalette dialogPalette(const DialogColors& colors) {
    QPalette palette = QApplication::palette();
    const QColor background = toQColor(colors.background);
    const QColor text = toQColor(colors.text);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::WindowText, group == QPalette::Disabled ? text.darker(140) : text);
    }
    return palette;
}

}  // namespace lumiscan::ui::qt
