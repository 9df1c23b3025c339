// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

namespace lumiscan::ui {

// A real clock whose time runs `speedup` times faster: its sleeps are that
// much shorter and now() advances that much quicker. With the same speedup
// given to DialogEnvironment::setTimerSpeedup, a 90-second window timer and a
// worker's 99 pauses of 900 ms keep their proportions in a fraction of a
// second. Speedup 1 is simply the steady clock.
class PacedClock final : public platform::Clock {
public:
    explicit PacedClock(int speedup = 1);

    TimePoint now() override;
    void sleepFor(std::chrono::milliseconds duration) override;
    int speedup() const { return speedup_; }

private:
    int speedup_;
    TimePoint start_;
};

}  // namespace lumiscan::ui
