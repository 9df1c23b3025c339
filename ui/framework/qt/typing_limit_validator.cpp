#include "ui/framework/qt/typing_limit_validator.h"

namespace lumiscan::ui::qt {

TypingLimitValidator::TypingLimitValidator(QLineEdit* edit, int limit) : QValidator(edit), limit_(limit) {
    acceptedLength_ = edit->text().size();
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { acceptedLength_ = text.size(); });
}

QValidator::State TypingLimitValidator::validate(QString& input, int&) const {
    if (input.size() > limit_ && input.size() > acceptedLength_) {
        return Invalid;
    }
    return Acceptable;
}

}  // namespace lumiscan::ui::qt
