// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace lumiscan::platform {

// Every pause the protocol and the dialogs take goes through a Clock, so a
// test can count them and run a 90-second wait in microseconds.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint now() = 0;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;

    // Sleeps until `deadline` (not at all when it has passed). Steps timed
    // from one schedule do not add up the lateness of every wake-up, as
    // back-to-back sleepFor calls do. This default sleeps the rest rounded
    // up to whole milliseconds; a real clock sleeps to the deadline itself.
    virtual void sleepUntil(TimePoint deadline) {
        const auto rest = deadline - now();
        if (rest > TimePoint::duration::zero()) sleepFor(std::chrono::ceil<std::chrono::milliseconds>(rest));
    }

    // Work that runs on several threads at once (discovery's interface
    // entries) runs each part as a lane: beginLanes(n) on the starting
    // thread before any lane runs, runInLane(i, work) on the thread that
    // does part i, endLanes() on the starting thread once every lane has
    // returned. A clock that threads can share just runs the work; a test's
    // fake clock gives each lane a time of its own, so that the lanes stay
    // deterministic, and takes on the latest lane's time at the end.
    virtual void beginLanes(int /*count*/) {}
    virtual void runInLane(int /*index*/, const std::function<void()>& work) { work(); }
    virtual void endLanes() {}

    // Between these, waits of a few milliseconds follow one another (an
    // exchange's 10 ms cycles, discovery's 20 ms pauses). A clock whose
    // sleeps round up to a coarse system tick asks for a finer one here and
    // gives it back at the matching end; holds may nest and may come from
    // several threads. Others need nothing.
    virtual void beginFineWaits() {}
    virtual void endFineWaits() {}

    // Holds the finer tick for as long as it lives, whichever way the
    // scope is left.
    class FineWaits {
    public:
        explicit FineWaits(Clock& clock) : clock_(clock) { clock_.beginFineWaits(); }
        ~FineWaits() { clock_.endFineWaits(); }
        FineWaits(const FineWaits&) = delete;
        FineWaits& operator=(const FineWaits&) = delete;

    private:
        Clock& clock_;
    };
};

}  // namespace lumiscan::platform
