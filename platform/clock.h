#pragma once

#include <chrono>

namespace lumiscan::platform {

// Every pause the protocol and the dialogs take goes through a Clock, so a
// test can count them and run a 90-second wait in microseconds.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint now() = 0;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

}  // namespace lumiscan::platform
