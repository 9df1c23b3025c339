// SPDX-License-Identifier: MIT
#pragma once

#include <QProgressBar>

#include "ui/framework/progress_bar.h"
#include "ui/framework/qt/qt_control.h"

namespace lumiscan::ui::qt {

class QtProgressBar final : public QtControl<ProgressBar> {
public:
    QtProgressBar(Dialog& dialog, int id, QProgressBar* bar);

    std::string text() const override { return {}; }
    void setText(std::string_view) override {}

    void setRange(int low, int high) override;
    int rangeLow() const override { return bar_->minimum(); }
    int rangeHigh() const override { return bar_->maximum(); }
    void setStep(int step) override { step_ = step; }
    void stepIt() override;
    void setPosition(int position) override;
    int position() const override { return bar_->value(); }

private:
    QProgressBar* bar_;
    int step_ = 10;  // the platform's default step
};

}  // namespace lumiscan::ui::qt
