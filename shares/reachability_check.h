// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "protocol/shared_state.h"
#include "base/user_message.h"
#include "platform/clock.h"
#include "platform/connection_tester.h"

namespace lumiscan {

// What the check needs of the window (or the command line) when the box
// has gone: the message, and the rebuild that makes it vanish from view.
class ReachabilityUi : public UserMessages {
public:
    // Called after "Device is no longer available." was shown: re-read the
    // drive letters (refreshMappedDrives, fillDriveLetterList), rediscover
    // (refreshDeviceList) and clear deviceSelected, in that order.
    virtual void refreshAfterDeviceGone() = 0;
};

// Tells Connect and Configuration whether the selected box still answers
// before they start anything against it. A probe thread tries the box's
// web port while the caller's thread looks for the verdict.
//
// The verdict of the latest probe is kept together with the probe it came
// from: 0 no verdict, +tag reachable, -tag not reachable, where tag (1 and
// up) names the probe. A probe that finishes after its wait gave up thus
// cannot answer for the next probe, and a verdict never replaces the
// verdict of a later probe.
class ReachabilityCheck {
public:
    using ProbeTag = std::int32_t;

    static constexpr std::uint16_t kWebPort = 80;
    static constexpr std::chrono::milliseconds kLookInterval{1000};
    static constexpr int kSleepsBeforeGivingUp = 2;
    // The looks at 0, 1000 and 2000 ms decide, so the connection test must
    // still be waiting at the last one: a box whose web server answers at
    // 1.7 s passes. A box that never answers is given up by the wait at
    // 2000 ms; its probe ends a second later and its late verdict is
    // discarded by its tag.
    static constexpr std::chrono::milliseconds kConnectTimeout{3000};

    ReachabilityCheck(SharedState& state, platform::ConnectionTester& tester, platform::Clock& clock);
    // Waits for probes still running: they use the tester and the verdict.
    ~ReachabilityCheck();
    ReachabilityCheck(const ReachabilityCheck&) = delete;
    ReachabilityCheck& operator=(const ReachabilityCheck&) = delete;

    // Starts a probe of state.selectedAddress on a thread of its own. The
    // probe gets its own copy of the address: the caller may change
    // selectedAddress at once.
    ProbeTag reachabilityProbe();

    // Looks for the probe's verdict now, after 1000 ms and after 2000 ms.
    // True when the box answered. False when it did not, or not in time:
    // then "Device is no longer available." has been shown and the UI
    // refreshed. verdict() is 0 again either way.
    bool waitForReachability(ProbeTag probe, ReachabilityUi& ui);

    // reachabilityProbe, then waitForReachability for it.
    bool checkSelectedDevice(ReachabilityUi& ui);

    // Waits until every probe started so far has left its verdict (a
    // program about to end, or a test that needs the verdict in place).
    void joinProbes();

    // The verdict as it stands: 0 none, +tag reachable, -tag not.
    [[nodiscard]] std::int32_t verdict() const { return verdict_.load(); }

private:
    struct Probe {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void joinFinishedProbes();

    SharedState& state_;
    platform::ConnectionTester& tester_;
    platform::Clock& clock_;
    ProbeTag lastTag_ = 0;
    std::atomic<std::int32_t> verdict_{0};  // written by the probe threads
    std::vector<Probe> probes_;             // touched by the caller's thread only
};

}  // namespace lumiscan
