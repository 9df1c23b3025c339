// SPDX-License-Identifier: MIT
#include "platform/linux/system_clock.h"

#include <thread>

namespace lumiscan::platform {

Clock::TimePoint SystemClock::now() { return std::chrono::steady_clock::now(); }

void SystemClock::sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void SystemClock::sleepUntil(TimePoint deadline) { std::this_thread::sleep_until(deadline); }

}  // namespace lumiscan::platform
