// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

#include "ui/framework/push_button.h"
#include "ui/framework/qt/qt_control.h"

namespace lumiscan::ui::qt {

class QtPushButton final : public QtControl<PushButton> {
public:
    QtPushButton(Dialog& dialog, int id, QPushButton* button);

    std::string text() const override;
    void setText(std::string_view text) override;
    void click() override;

private:
    QPushButton* button_;
};

}  // namespace lumiscan::ui::qt
