// SPDX-License-Identifier: MIT
#include "platform/windows/windows_clock.h"

#include <windows.h>

namespace lumiscan::platform {

Clock::TimePoint WindowsClock::now() { return std::chrono::steady_clock::now(); }

void WindowsClock::sleepFor(std::chrono::milliseconds duration) {
    if (duration.count() <= 0) return;
    ::Sleep(static_cast<DWORD>(duration.count()));
}

}  // namespace lumiscan::platform
