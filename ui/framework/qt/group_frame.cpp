// SPDX-License-Identifier: MIT
#include "ui/framework/qt/group_frame.h"

#include <QPainter>

namespace lumiscan::ui::qt {

GroupFrame::GroupFrame(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void GroupFrame::setTitle(const QString& title) {
    title_ = title;
    update();
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int lineY = metrics.height() / 2;
    const QRect frame(0, lineY, width() - 2, height() - lineY - 2);

    // Etched: a shadow line with a highlight line one pixel below and right.
    painter.setPen(QColor(255, 255, 255));
    painter.drawRect(frame.translated(1, 1));
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(frame);

    if (!title_.isEmpty()) {
        const int textX = metrics.averageCharWidth() + 1;
        const QString shown = QString(title_).remove(QLatin1Char('&'));
        const QRect textRect(textX, 0, metrics.horizontalAdvance(shown) + 4, metrics.height());
        painter.fillRect(textRect, palette().color(QPalette::Window));
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}

}  // namespace lumiscan::ui::qt
