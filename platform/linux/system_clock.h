// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

namespace lumiscan::platform {

class SystemClock final : public Clock {
public:
    TimePoint now() override;
    void sleepFor(std::chrono::milliseconds duration) override;
    void sleepUntil(TimePoint deadline) override;
};

}  // namespace lumiscan::platform
