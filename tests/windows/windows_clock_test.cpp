// SPDX-License-Identifier: MIT
// The 1 ms timer period around the exchanges: WindowsClock over a recording
// fake of its system calls, driven by the real network layer, discovery and
// transactions over a fake LAN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/windows/windows_clock.h"
#include "protocol/device_transactions.h"
#include "protocol/discovery.h"
#include "protocol/shared_state.h"
#include "tests/support/fake_device.h"
#include "tests/support/recording_console.h"

namespace lumiscan::platform {
namespace {

// Records every call and sleeps not at all, so the exchanges run their
// counted cycles at once.
class RecordingTimerCalls final : public WindowsTimerCalls {
public:
    bool grantPeriod = true;

    bool beginPeriod(unsigned milliseconds) override {
        record("begin " + std::to_string(milliseconds));
        return grantPeriod;
    }
    bool endPeriod(unsigned milliseconds) override {
        record("end " + std::to_string(milliseconds));
        return true;
    }
    void sleep(unsigned milliseconds) override { record("sleep " + std::to_string(milliseconds)); }

    std::vector<std::string> calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void record(std::string call) {
        const std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

// The PC at 198.18.1.2 with one box; the LAN's own time is a FakeClock,
// the network layer's clock the WindowsClock under test.
struct TimedLan {
    RecordingTimerCalls timer;
    WindowsClock clock{timer};
    testing::FakeClock lanTime;
    testing::FakeNetwork net{lanTime};
    testing::FixedRandomSource random;
    testing::RecordingConsole console;
    NetworkLayer layer{net, clock, random};
    SharedState state;
    DeviceTransactions tx{state, layer, console};
    int itf = net.addInterface({198, 18, 1, 2});
    testing::FakeDevice box{net, itf, {198, 18, 1, 20}};

    TimedLan() {
        EXPECT_TRUE(layer.startNetwork());
        discoverDevices(layer, state.deviceList, 3, 3);
        EXPECT_EQ(state.deviceList.count(), 1);
        state.selectedIp = state.deviceList.begin()->ip;
        state.selectedAddress = state.selectedIp;
    }
};

// The periods asked for and given back, when each begin is followed by
// its end and every sleep falls between the two; -1 otherwise.
int wellFormedPairs(const std::vector<std::string>& calls) {
    int pairs = 0;
    bool held = false;
    for (const auto& call : calls) {
        if (call == "begin 1") {
            if (held) return -1;
            held = true;
        } else if (call == "end 1") {
            if (!held) return -1;
            held = false;
            ++pairs;
        } else if (!held) {
            return -1;
        }
    }
    return held ? -1 : pairs;
}

std::vector<std::string> callsSince(RecordingTimerCalls& timer, std::size_t before) {
    auto calls = timer.calls();
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
    return calls;
}

// A period asked for before the first sleep and given back after the last,
// on every way out of the exchange.
TEST(WindowsClock, AsksForTheFinePeriodAroundEachExchangeAndGivesItBack) {
    struct Case {
        const char* why;
        std::function<void(TimedLan&)> run;
        int pairs;
    };
    const std::vector<Case> cases = {
        {"discovery", [](TimedLan& lan) { discoverDevices(lan.layer, lan.state.deviceList, 3, 3); }, 1},
        {"an answered query",
         [](TimedLan& lan) {
             lan.box.answers[11] = "3";
             EXPECT_TRUE(lan.tx.diskStateQuery().has_value());
         },
         1},
        {"an unanswered query, to its last cycle",
         [](TimedLan& lan) {
             lan.box.silent = true;
             EXPECT_FALSE(lan.tx.diskStateQuery().has_value());
         },
         1},
        // One cycle's wait for a repeated refusal to drop, then the query.
        {"a login",
         [](TimedLan& lan) {
             EXPECT_EQ(lan.tx.loginQuery(LoginCredentials{"admin", ""}), 1);
         },
         2},
        {"a send that throws",
         [](TimedLan& lan) {
             lan.net.onSend = [](int, const wire::Bytes&) { throw std::runtime_error("the stack failed"); };
             EXPECT_THROW(lan.tx.diskStateQuery(), std::runtime_error);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TimedLan lan;
        const auto before = lan.timer.calls().size();
        c.run(lan);
        const auto calls = callsSince(lan.timer, before);
        EXPECT_EQ(wellFormedPairs(calls), c.pairs) << ::testing::PrintToString(calls);
    }
}

// Discovery's lanes listen on threads of their own: the period is held on
// the calling thread around all of them, so every lane's sleeps fall
// inside one pair.
TEST(WindowsClock, HoldsOnePeriodAroundDiscoveryOnSeveralLans) {
    TimedLan lan;
    const int second = lan.net.addInterface({198, 18, 2, 2});
    testing::FakeDevice other{lan.net, second, {198, 18, 2, 20}};
    lan.layer.stopNetwork();
    ASSERT_TRUE(lan.layer.startNetwork());
    const auto before = lan.timer.calls().size();
    discoverDevices(lan.layer, lan.state.deviceList, 3, 3);
    EXPECT_EQ(lan.state.deviceList.count(), 2);
    const auto calls = callsSince(lan.timer, before);
    EXPECT_EQ(wellFormedPairs(calls), 1) << ::testing::PrintToString(calls);
    // Both lanes' pauses: 2 sends' and 31 cycles' each.
    EXPECT_EQ(calls.size(), 2u + 2u * (2 + 31));
}

TEST(WindowsClock, NestedHoldsMakeOnePairAndARefusedPeriodIsNotGivenBack) {
    {
        RecordingTimerCalls timer;
        WindowsClock clock(timer);
        {
            const Clock::FineWaits outer(clock);
            const Clock::FineWaits inner(clock);
            clock.sleepFor(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(timer.calls(), (std::vector<std::string>{"begin 1", "sleep 10", "end 1"}));
    }
    {
        RecordingTimerCalls timer;
        timer.grantPeriod = false;
        WindowsClock clock(timer);
        {
            const Clock::FineWaits hold(clock);
            clock.sleepFor(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(timer.calls(), (std::vector<std::string>{"begin 1", "sleep 10"}));
    }
}

}  // namespace
}  // namespace lumiscan::platform
