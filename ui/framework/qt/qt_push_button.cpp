// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_push_button.h"

#include "ui/framework/qt/qt_text.h"

namespace lumiscan::ui::qt {

QtPushButton::QtPushButton(Dialog& dialog, int id, QPushButton* button)
    : QtControl(dialog, id, button), button_(button) {
    QObject::connect(button_, &QPushButton::clicked, [this] { notify(ControlEvent::ButtonClicked); });
}

std::string QtPushButton::text() const { return toStdString(button_->text()); }

void QtPushButton::setText(std::string_view text) { button_->setText(toQString(text)); }

void QtPushButton::click() { button_->click(); }

}  // namespace lumiscan::ui::qt
