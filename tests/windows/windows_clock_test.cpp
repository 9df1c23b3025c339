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

std::ptrdiff_t countOf(const std::vector<std::string>& calls, const std::string& call) {
    return std::count(calls.begin(), calls.end(), call);
}

// One period asked for before the first sleep and given back after the
// last, on every way out of the exchange.
TEST(WindowsClock, AsksForTheFinePeriodAroundEachExchangeAndGivesItBack) {
    struct Case {
        const char* why;
        std::function<void(TimedLan&)> run;
        bool sleeps;
    };
    const std::vector<Case> cases = {
        {"discovery", [](TimedLan& lan) { discoverDevices(lan.layer, lan.state.deviceList, 3, 3); }, true},
        {"an answered query",
         [](TimedLan& lan) {
             lan.box.answers[11] = "3";
             EXPECT_EQ(lan.tx.diskStateQuery(), 1);
         },
         false},
        {"an unanswered query, to its last cycle",
         [](TimedLan& lan) {
             lan.box.silent = true;
             EXPECT_EQ(lan.tx.diskStateQuery(), 0);
         },
         true},
        {"a send that throws",
         [](TimedLan& lan) {
             lan.net.onSend = [](int, const wire::Bytes&) { throw std::runtime_error("the stack failed"); };
             EXPECT_THROW(lan.tx.diskStateQuery(), std::runtime_error);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TimedLan lan;
        const auto before = lan.timer.calls().size();
        c.run(lan);
        auto calls = lan.timer.calls();
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "begin 1");
        EXPECT_EQ(calls.back(), "end 1");
        EXPECT_EQ(countOf(calls, "begin 1"), 1);
        EXPECT_EQ(countOf(calls, "end 1"), 1);
        if (c.sleeps) {
            EXPECT_GT(calls.size(), 2u);
        }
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
    auto calls = lan.timer.calls();
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "begin 1");
    EXPECT_EQ(calls.back(), "end 1");
    EXPECT_EQ(countOf(calls, "begin 1") + countOf(calls, "end 1"), 2);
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
