// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_progress_bar.h"

#include <algorithm>

namespace lumiscan::ui::qt {

QtProgressBar::QtProgressBar(Dialog& dialog, int id, QProgressBar* bar) : QtControl(dialog, id, bar), bar_(bar) {
    bar_->setTextVisible(false);
    // The platform's default range 0..100 at 0.
    bar_->setRange(0, 100);
    bar_->setValue(0);
}

void QtProgressBar::setRange(int low, int high) {
    const int position = bar_->value();
    bar_->setRange(low, std::max(low, high));
    setPosition(position);
}

void QtProgressBar::stepIt() {
    const int low = bar_->minimum();
    const int high = bar_->maximum();
    int next = bar_->value() + step_;
    if (next > high) {
        // Past the top it starts over from the bottom.
        const int span = high - low + 1;
        next = low + (next - high - 1) % span;
    } else if (next < low) {
        next = high;
    }
    bar_->setValue(next);
}

void QtProgressBar::setPosition(int position) {
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
}

}  // namespace lumiscan::ui::qt
