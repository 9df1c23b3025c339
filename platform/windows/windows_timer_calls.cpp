// SPDX-License-Identifier: MIT
#include "platform/windows/windows_timer_calls.h"

#include <windows.h>
#include <timeapi.h>

namespace lumiscan::platform {

namespace {

class SystemTimerCalls final : public WindowsTimerCalls {
public:
    bool beginPeriod(unsigned milliseconds) override { return ::timeBeginPeriod(milliseconds) == TIMERR_NOERROR; }
    bool endPeriod(unsigned milliseconds) override { return ::timeEndPeriod(milliseconds) == TIMERR_NOERROR; }
    void sleep(unsigned milliseconds) override { ::Sleep(milliseconds); }
};

}  // namespace

WindowsTimerCalls& systemTimerCalls() {
    static SystemTimerCalls calls;
    return calls;
}

}  // namespace lumiscan::platform
