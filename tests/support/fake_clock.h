// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/clock.h"

namespace lumiscan::testing {

// Time moves only when the code under test sleeps or waits; every sleep is
// recorded so a test can check the exact pauses.
//
// Work run in lanes (Clock::runInLane, discovery's interface entries on
// threads of their own) gets a time of its own per lane, starting where the
// clock stood at beginLanes: a lane's sleeps and waits move only its own
// time, so each lane's timing is the same whatever the threads do. At
// endLanes the clock takes on the latest lane's time, and the lanes' sleeps
// join `sleeps` in lane order; lane(i) keeps what lane i did.
class FakeClock final : public platform::Clock {
public:
    struct Lane {
        TimePoint start;
        TimePoint now;
        std::vector<std::chrono::milliseconds> sleeps;
        [[nodiscard]] std::chrono::microseconds elapsed() const {
            return std::chrono::duration_cast<std::chrono::microseconds>(now - start);
        }
        [[nodiscard]] int countSleeps(std::chrono::milliseconds duration) const {
            return static_cast<int>(std::count(sleeps.begin(), sleeps.end(), duration));
        }
    };

    TimePoint now() override { return time(); }
    void sleepFor(std::chrono::milliseconds duration) override {
        if (Lane* lane = currentLane()) {
            lane->sleeps.push_back(duration);
        } else {
            sleeps.push_back(duration);
        }
        time() += duration;
    }
    void advance(std::chrono::microseconds duration) { time() += duration; }
    [[nodiscard]] std::chrono::microseconds elapsed() const {
        const Lane* lane = currentLane();
        return std::chrono::duration_cast<std::chrono::microseconds>((lane ? lane->now : now_) - start_);
    }
    [[nodiscard]] int countSleeps(std::chrono::milliseconds duration) const {
        return static_cast<int>(std::count(sleeps.begin(), sleeps.end(), duration));
    }

    void beginLanes(int count) override {
        lanes_.assign(static_cast<std::size_t>(std::max(count, 0)), Lane{now_, now_, {}});
    }
    void runInLane(int index, const std::function<void()>& work) override {
        const Binding saved = binding_;
        binding_ = Binding{this, &lanes_.at(static_cast<std::size_t>(index))};
        try {
            work();
        } catch (...) {
            binding_ = saved;
            throw;
        }
        binding_ = saved;
    }
    void endLanes() override {
        for (const Lane& lane : lanes_) {
            now_ = std::max(now_, lane.now);
            sleeps.insert(sleeps.end(), lane.sleeps.begin(), lane.sleeps.end());
        }
        finishedLanes_ = std::move(lanes_);
        lanes_.clear();
    }
    // What lane i of the last run of lanes did.
    [[nodiscard]] const Lane& lane(int index) const { return finishedLanes_.at(static_cast<std::size_t>(index)); }
    [[nodiscard]] int laneCount() const { return static_cast<int>(finishedLanes_.size()); }

    std::vector<std::chrono::milliseconds> sleeps;

private:
    struct Binding {
        const FakeClock* clock;
        Lane* lane;
    };
    // The lane the calling thread works in, if it works in one of this clock's.
    static inline thread_local Binding binding_{nullptr, nullptr};

    Lane* currentLane() const { return binding_.clock == this ? binding_.lane : nullptr; }
    TimePoint& time() {
        Lane* lane = currentLane();
        return lane ? lane->now : now_;
    }

    TimePoint start_{std::chrono::hours(1)};
    TimePoint now_{start_};
    std::vector<Lane> lanes_;
    std::vector<Lane> finishedLanes_;
};

}  // namespace lumiscan::testing
