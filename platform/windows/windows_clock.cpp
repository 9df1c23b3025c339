// SPDX-License-Identifier: MIT
#include "platform/windows/windows_clock.h"

namespace lumiscan::platform {

WindowsClock::~WindowsClock() {
    // A period still held when the clock goes would stay asked for until
    // the process ends.
    const std::lock_guard lock(mutex_);
    if (periodGranted_) calls_.endPeriod(kFinePeriodMs);
}

Clock::TimePoint WindowsClock::now() { return std::chrono::steady_clock::now(); }

void WindowsClock::sleepFor(std::chrono::milliseconds duration) {
    if (duration.count() <= 0) return;
    calls_.sleep(static_cast<unsigned>(duration.count()));
}

void WindowsClock::beginFineWaits() {
    const std::lock_guard lock(mutex_);
    if (holds_++ == 0) periodGranted_ = calls_.beginPeriod(kFinePeriodMs);
}

void WindowsClock::endFineWaits() {
    const std::lock_guard lock(mutex_);
    if (holds_ == 0) return;
    // Only a period the system granted is given back: each timeEndPeriod
    // must match a timeBeginPeriod that succeeded.
    if (--holds_ == 0 && periodGranted_) {
        calls_.endPeriod(kFinePeriodMs);
        periodGranted_ = false;
    }
}

}  // namespace lumiscan::platform
