// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

#include "ui/framework/qt/group_frame.h"
#include "ui/framework/qt/qt_control.h"
#include "ui/framework/static_text.h"

namespace lumiscan::ui::qt {

// A label, an icon picture or a group box.
class QtStaticText final : public QtControl<StaticText> {
public:
    QtStaticText(Dialog& dialog, int id, QLabel* label);
    QtStaticText(Dialog& dialog, int id, GroupFrame* groupBox);

    std::string text() const override;
    void setText(std::string_view text) override;

private:
    QLabel* label_ = nullptr;
    GroupFrame* groupBox_ = nullptr;
};

}  // namespace lumiscan::ui::qt
