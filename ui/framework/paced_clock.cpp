// SPDX-License-Identifier: MIT
#include "ui/framework/paced_clock.h"

#include <thread>

namespace lumiscan::ui {

PacedClock::PacedClock(int speedup) : speedup_(speedup < 1 ? 1 : speedup), start_(std::chrono::steady_clock::now()) {}

PacedClock::TimePoint PacedClock::now() {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return start_ + elapsed * speedup_;
}

void PacedClock::sleepFor(std::chrono::milliseconds duration) {
    // Never shorter than asked: a sleep below the system's tick may return
    // at once (a millisecond on Windows), and the paced time would then lag.
    const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(duration) / speedup_;
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        std::this_thread::sleep_for(until - now);
    }
}

}  // namespace lumiscan::ui
