// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/clock.h"

namespace lumiscan {

// The fixed wait while a box restarts with its new codepage.
struct RestartWaitTiming {
    static constexpr int kTimerId = 1;
    static constexpr std::chrono::milliseconds kTimerPeriod{90000};
    static constexpr int kRangeLow = 1;
    static constexpr int kRangeHigh = 100;
    static constexpr int kStep = 1;
    static constexpr int kSteps = 99;
    static constexpr std::chrono::milliseconds kStepPause{900};
};

// The progress bar as the restart worker sees it.
class RestartProgressBar {
public:
    virtual ~RestartProgressBar() = default;
    virtual void setRange(int low, int high) = 0;
    virtual void setStep(int step) = 0;
    virtual void stepIt() = 0;
};

// Shared by the restart dialog and its worker. The worker reaches the bar
// only through here, under the lock, and only while the dialog is open;
// once the dialog has ended nothing of it is touched, even by a worker
// still in its sleep. Whichever ends the wait (the worker after its last
// step, or the dialog's timer if it wins the race) sets languageOutcome to
// 0, so the Language button reads 0 after a full wait either way.
class RestartWaitLink {
public:
    RestartWaitLink(RestartProgressBar& bar, std::atomic<std::int32_t>& languageOutcome)
        : bar_(&bar), languageOutcome_(languageOutcome) {}

    // Dialog side: the timer ended the wait. After this returns the worker
    // will not touch the bar again.
    void endWaitFromTimer();
    // Dialog side: the dialog goes away for any other reason.
    void detach();

    // Worker side; false once the dialog has ended.
    bool withBar(void (*action)(RestartProgressBar&));
    void finishedLastStep();
    [[nodiscard]] bool open();

private:
    std::mutex mutex_;
    RestartProgressBar* bar_;
    std::atomic<std::int32_t>& languageOutcome_;
};

// The worker's whole run: range 1..100, step 1, then 99 steps with a pause
// of 900 ms after each, then languageOutcome 0. It stops early, untouched
// by the bar, when the dialog has ended.
void runRestartWorker(const std::shared_ptr<RestartWaitLink>& link, platform::Clock& clock);

}  // namespace lumiscan
