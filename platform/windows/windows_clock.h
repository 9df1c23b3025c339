// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

namespace lumiscan::platform {

// The monotonic clock of the C++ runtime (QueryPerformanceCounter on
// Windows) and Sleep, whose resolution is the system's timer tick.
class WindowsClock final : public Clock {
public:
    TimePoint now() override;
    void sleepFor(std::chrono::milliseconds duration) override;
};

}  // namespace lumiscan::platform
