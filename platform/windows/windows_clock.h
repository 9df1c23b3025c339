// SPDX-License-Identifier: MIT
#pragma once

#include <mutex>

#include "platform/clock.h"
#include "platform/windows/windows_timer_calls.h"

namespace lumiscan::platform {

// The monotonic clock of the C++ runtime (QueryPerformanceCounter on
// Windows) and Sleep. Windows rounds Sleep and select up to its timer tick,
// 15.6 ms unless a program asks for finer, so while fine waits are held
// the clock asks for a 1 ms timer period: one timeBeginPeriod for the
// outermost hold, its timeEndPeriod when the last one ends.
class WindowsClock final : public Clock {
public:
    static constexpr unsigned kFinePeriodMs = 1;

    explicit WindowsClock(WindowsTimerCalls& calls = systemTimerCalls()) : calls_(calls) {}
    ~WindowsClock() override;
    WindowsClock(const WindowsClock&) = delete;
    WindowsClock& operator=(const WindowsClock&) = delete;

    TimePoint now() override;
    void sleepFor(std::chrono::milliseconds duration) override;
    void beginFineWaits() override;
    void endFineWaits() override;

private:
    WindowsTimerCalls& calls_;
    std::mutex mutex_;
    int holds_ = 0;
    bool periodGranted_ = false;
};

}  // namespace lumiscan::platform
