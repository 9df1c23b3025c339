// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_edit.h"

#include "ui/framework/qt/qt_text.h"
#include "ui/framework/qt/typing_limit_validator.h"

namespace lumiscan::ui::qt {

namespace {
// The platform's limit of an edit nobody has limited.
constexpr int kDefaultLimit = 30000;
}  // namespace

QtEdit::QtEdit(Dialog& dialog, int id, QLineEdit* edit)
    : QtControl(dialog, id, edit), edit_(edit), validator_(new TypingLimitValidator(edit, kDefaultLimit)) {
    edit_->setValidator(validator_);
    QObject::connect(edit_, &QLineEdit::textEdited, [this] { notify(ControlEvent::TextChanged); });
}

std::string QtEdit::text() const { return toStdString(edit_->text()); }

void QtEdit::setText(std::string_view text) { edit_->setText(toQString(text)); }

void QtEdit::setLimitText(int maxBytes) { validator_->setLimit(maxBytes > 0 ? maxBytes : kDefaultLimit); }

int QtEdit::limitText() const { return validator_->limit(); }

bool QtEdit::isPassword() const { return edit_->echoMode() == QLineEdit::Password; }

}  // namespace lumiscan::ui::qt
