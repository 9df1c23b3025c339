// SPDX-License-Identifier: MIT
#include "multilang/restart_wait.h"

namespace lumiscan {

void RestartWaitLink::endWaitFromTimer() {
    std::lock_guard lock(mutex_);
    bar_ = nullptr;
    languageOutcome_ = 0;
}

void RestartWaitLink::detach() {
    std::lock_guard lock(mutex_);
    bar_ = nullptr;
}

bool RestartWaitLink::withBar(void (*action)(RestartProgressBar&)) {
    std::lock_guard lock(mutex_);
    if (!bar_) return false;
    action(*bar_);
    return true;
}

void RestartWaitLink::finishedLastStep() {
    std::lock_guard lock(mutex_);
    // After the timer ended the wait the outcome is already 0, and the flow
    // may have gone on: a late worker writes nothing.
    if (bar_) languageOutcome_ = 0;
}

bool RestartWaitLink::open() {
    std::lock_guard lock(mutex_);
    return bar_ != nullptr;
}

void runRestartWorker(const std::shared_ptr<RestartWaitLink>& link, platform::Clock& clock) {
    using T = RestartWaitTiming;
    if (!link->withBar([](RestartProgressBar& bar) {
            bar.setRange(T::kRangeLow, T::kRangeHigh);
            bar.setStep(T::kStep);
        }))
        return;
    for (int i = 0; i < T::kSteps; ++i) {
        if (!link->withBar([](RestartProgressBar& bar) { bar.stepIt(); })) return;
        clock.sleepFor(T::kStepPause);
    }
    link->finishedLastStep();
}

}  // namespace lumiscan
