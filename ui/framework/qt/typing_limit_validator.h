// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QValidator>

namespace lumiscan::ui::qt {

// Refuses typing that would make the text longer than the limit, but leaves
// a longer text put there by the program as it is and lets the user shorten
// it: the platform's edit limit works that way, and a QLineEdit's own
// maxLength would cut the program's text. The limit counts the bytes of the
// UTF-8 text, the unit the program's own checks and the box count, so an
// "ä" takes two: what typing lets through, the save check accepts.
class TypingLimitValidator final : public QValidator {
public:
    TypingLimitValidator(QLineEdit* edit, int limit);

    State validate(QString& input, int& position) const override;
    void setLimit(int limit) { limit_ = limit; }
    int limit() const { return limit_; }

private:
    int limit_;
    // Bytes of the text as it stood before the change being validated.
    qsizetype acceptedBytes_ = 0;
};

}  // namespace lumiscan::ui::qt
