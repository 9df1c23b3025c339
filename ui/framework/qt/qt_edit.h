// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

#include "ui/framework/edit.h"
#include "ui/framework/qt/qt_control.h"

namespace lumiscan::ui::qt {

class TypingLimitValidator;

class QtEdit final : public QtControl<Edit> {
public:
    QtEdit(Dialog& dialog, int id, QLineEdit* edit);

    std::string text() const override;
    void setText(std::string_view text) override;
    void setLimitText(int maxBytes) override;
    int limitText() const override;
    bool isPassword() const override;

private:
    QLineEdit* edit_;
    TypingLimitValidator* validator_;
};

}  // namespace lumiscan::ui::qt
