// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::platform {

// The system calls behind WindowsClock's waits, so that a test can record
// when the timer period is asked for and given back around the sleeps.
class WindowsTimerCalls {
public:
    virtual ~WindowsTimerCalls() = default;
    // timeBeginPeriod and timeEndPeriod: true when the system took it.
    virtual bool beginPeriod(unsigned milliseconds) = 0;
    virtual bool endPeriod(unsigned milliseconds) = 0;
    virtual void sleep(unsigned milliseconds) = 0;
};

// The system's own: winmm's timer period and Kernel32's Sleep.
WindowsTimerCalls& systemTimerCalls();

}  // namespace lumiscan::platform
