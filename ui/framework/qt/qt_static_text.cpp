// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_static_text.h"

#include "ui/framework/qt/qt_text.h"

namespace lumiscan::ui::qt {

QtStaticText::QtStaticText(Dialog& dialog, int id, QLabel* label) : QtControl(dialog, id, label), label_(label) {}

QtStaticText::QtStaticText(Dialog& dialog, int id, GroupFrame* groupBox)
    : QtControl(dialog, id, groupBox), groupBox_(groupBox) {}

std::string QtStaticText::text() const { return toStdString(label_ != nullptr ? label_->text() : groupBox_->title()); }

void QtStaticText::setText(std::string_view text) {
    if (label_ != nullptr) {
        label_->setText(toQString(text));
    } else {
        groupBox_->setTitle(toQString(text));
    }
}

}  // namespace lumiscan::ui::qt
