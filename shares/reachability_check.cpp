// SPDX-License-Identifier: MIT
#include "shares/reachability_check.h"

#include <string>
#include <system_error>

namespace lumiscan {

namespace {

using ProbeTag = ReachabilityCheck::ProbeTag;

constexpr std::uint32_t kTagMask = 0x7FFFFFFF;

ProbeTag tagOf(std::int32_t verdict) { return verdict < 0 ? -verdict : verdict; }

// Tags count up and wrap after 2^31 - 1; "later" is judged on the distance
// between two tags, as sequence numbers are, so the wrap does not matter.
bool isLaterTag(ProbeTag a, ProbeTag b) {
    auto distance = (static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)) & kTagMask;
    return distance != 0 && distance < 0x40000000u;
}

void storeVerdict(std::atomic<std::int32_t>& reachability, ProbeTag probe, bool reachable) {
    const std::int32_t mine = reachable ? probe : -probe;
    std::int32_t current = reachability.load();
    for (;;) {
        if (current != 0 && isLaterTag(tagOf(current), probe)) return;
        if (reachability.compare_exchange_weak(current, mine)) return;
    }
}

}  // namespace

ReachabilityCheck::ReachabilityCheck(SharedState& state, platform::ConnectionTester& tester, platform::Clock& clock)
    : state_(state), tester_(tester), clock_(clock) {}

ReachabilityCheck::~ReachabilityCheck() { joinProbes(); }

void ReachabilityCheck::joinProbes() {
    for (auto& probe : probes_)
        if (probe.thread.joinable()) probe.thread.join();
    probes_.clear();
}

void ReachabilityCheck::joinFinishedProbes() {
    for (auto it = probes_.begin(); it != probes_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = probes_.erase(it);
        } else {
            ++it;
        }
    }
}

ReachabilityCheck::ProbeTag ReachabilityCheck::reachabilityProbe() {
    joinFinishedProbes();
    lastTag_ = static_cast<ProbeTag>((static_cast<std::uint32_t>(lastTag_) & kTagMask) % kTagMask + 1);
    const ProbeTag tag = lastTag_;
    // Copied here, on the caller's thread: the probe never reads the
    // shared buffer, which the caller may overwrite while it runs.
    std::string address = state_.selectedAddress.str();
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([this, tag, address = std::move(address), done] {
            bool reachable = tester_.acceptsConnection(address, kWebPort, kConnectTimeout);
            storeVerdict(verdict_, tag, reachable);
            done->store(true);
        });
        probes_.push_back(Probe{std::move(thread), done});
    } catch (const std::system_error&) {
        // No thread, no verdict: the wait gives up as for a silent box.
    }
    return tag;
}

bool ReachabilityCheck::waitForReachability(ProbeTag probe, ReachabilityUi& ui) {
    for (int slept = 0;; ++slept) {
        const std::int32_t verdict = verdict_.load();
        if (verdict == probe) {
            verdict_.store(0);
            return true;
        }
        // Anything else, a verdict of an earlier probe included, is no
        // verdict for this one.
        if (verdict == -probe || slept == kSleepsBeforeGivingUp) {
            ui.showMessage("Device is no longer available.", "Warning", MessageIcon::Exclamation);
            ui.refreshAfterDeviceGone();
            verdict_.store(0);
            return false;
        }
        clock_.sleepFor(kLookInterval);
    }
}

bool ReachabilityCheck::checkSelectedDevice(ReachabilityUi& ui) { return waitForReachability(reachabilityProbe(), ui); }

}  // namespace lumiscan
