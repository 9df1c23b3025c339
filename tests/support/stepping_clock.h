// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "platform/clock.h"

namespace lumiscan::testing {

// A clock whose time moves only by the sleeps of the code under test, and
// that lets the test act during each sleep (before time moves on): the
// place to let a probe's verdict arrive "during the first second".
class SteppingClock final : public platform::Clock {
public:
    TimePoint now() override { return now_; }
    void sleepFor(std::chrono::milliseconds duration) override {
        const std::size_t index = sleeps.size();
        sleeps.push_back(duration);
        if (duringSleep) duringSleep(index);
        now_ += duration;
    }
    [[nodiscard]] std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_);
    }

    // Called with the number of the sleep (0 for the first).
    std::function<void(std::size_t)> duringSleep;
    std::vector<std::chrono::milliseconds> sleeps;

private:
    TimePoint start_{std::chrono::hours(1)};
    TimePoint now_{start_};
};

}  // namespace lumiscan::testing
