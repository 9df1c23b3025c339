#pragma once

#include <chrono>
#include <vector>

#include "platform/clock.h"

namespace lumiscan::testing {

// Time moves only when the code under test sleeps or waits; every sleep is
// recorded so a test can check the exact pauses.
class FakeClock final : public platform::Clock {
public:
    TimePoint now() override { return now_; }
    void sleepFor(std::chrono::milliseconds duration) override {
        sleeps.push_back(duration);
        now_ += duration;
    }
    void advance(std::chrono::microseconds duration) { now_ += duration; }
    [[nodiscard]] std::chrono::microseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(now_ - start_);
    }
    [[nodiscard]] int countSleeps(std::chrono::milliseconds duration) const {
        int n = 0;
        for (auto s : sleeps) n += s == duration ? 1 : 0;
        return n;
    }

    std::vector<std::chrono::milliseconds> sleeps;

private:
    TimePoint start_{std::chrono::hours(1)};
    TimePoint now_{start_};
};

}  // namespace lumiscan::testing
