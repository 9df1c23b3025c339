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
    std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(duration) / speedup_);
}

}  // namespace lumiscan::ui
