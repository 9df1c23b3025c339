#pragma once

#include <QLineEdit>
#include <QValidator>

namespace lumiscan::ui::qt {

// Refuses typing that would make the text longer than the limit, but leaves
// a longer text put there by the program as it is and lets the user shorten
// it: the platform's edit limit works that way, and a QLineEdit's own
// maxLength would cut the program's text.
class TypingLimitValidator final : public QValidator {
public:
    TypingLimitValidator(QLineEdit* edit, int limit);

    State validate(QString& input, int& position) const override;
    void setLimit(int limit) { limit_ = limit; }
    int limit() const { return limit_; }

private:
    int limit_;
    // Length of the text as it stood before the change being validated.
    qsizetype acceptedLength_ = 0;
};

}  // namespace lumiscan::ui::qt
