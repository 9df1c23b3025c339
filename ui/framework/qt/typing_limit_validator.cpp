// SPDX-License-Identifier: MIT
#include "ui/framework/qt/typing_limit_validator.h"

namespace lumiscan::ui::qt {

namespace {

qsizetype utf8Bytes(const QString& text) { return text.toUtf8().size(); }

}  // namespace

TypingLimitValidator::TypingLimitValidator(QLineEdit* edit, int limit) : QValidator(edit), limit_(limit) {
    acceptedBytes_ = utf8Bytes(edit->text());
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { acceptedBytes_ = utf8Bytes(text); });
}

QValidator::State TypingLimitValidator::validate(QString& input, int&) const {
    const qsizetype bytes = utf8Bytes(input);
    if (bytes > limit_ && bytes > acceptedBytes_) {
        return Invalid;
    }
    return Acceptable;
}

}  // namespace lumiscan::ui::qt
