// SPDX-License-Identifier: MIT
#include "ui/framework/qt/dialog_button.h"

#include <QPainter>
#include <QPen>

namespace lumiscan::ui::qt {

DialogButton::DialogButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void DialogButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    QPen dotted(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    // Inside the face, clear of the bevel: three pixels in from each edge.
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
}

}  // namespace lumiscan::ui::qt
