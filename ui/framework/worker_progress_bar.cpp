// SPDX-License-Identifier: MIT
#include "ui/framework/worker_progress_bar.h"

#include "ui/framework/progress_bar.h"

namespace lumiscan::ui {

WorkerProgressBar::WorkerProgressBar(std::shared_ptr<UiThreadInvoker> invoker, std::shared_ptr<Liveness> liveness,
                                     ProgressBar* target)
    : invoker_(std::move(invoker)), liveness_(std::move(liveness)), target_(target) {}

template <class Call>
bool WorkerProgressBar::onControl(Call call) {
    bool reached = false;
    // liveness_ is read and cleared on the user-interface thread only, where
    // the control also dies, so the check and the call cannot be split.
    const bool ran = invoker_->invokeAndWait([&] {
        if (liveness_->alive) {
            call(*target_);
            reached = true;
        }
    });
    return ran && reached;
}

bool WorkerProgressBar::setRange(int low, int high) {
    return onControl([&](ProgressBar& bar) { bar.setRange(low, high); });
}

bool WorkerProgressBar::setStep(int step) {
    return onControl([&](ProgressBar& bar) { bar.setStep(step); });
}

bool WorkerProgressBar::stepIt() {
    return onControl([](ProgressBar& bar) { bar.stepIt(); });
}

bool WorkerProgressBar::setPosition(int position) {
    return onControl([&](ProgressBar& bar) { bar.setPosition(position); });
}

int WorkerProgressBar::position() {
    int value = -1;
    onControl([&](ProgressBar& bar) { value = bar.position(); });
    return value;
}

}  // namespace lumiscan::ui
