#pragma once

#include "platform/clock.h"

namespace lumiscan::platform {

class SystemClock final : public Clock {
public:
    TimePoint now() override;
    void sleepFor(std::chrono::milliseconds duration) override;
};

}  // namespace lumiscan::platform
