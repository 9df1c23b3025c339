// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "shares/reachability_check.h"
#include "tests/support/gated_connection_tester.h"
#include "tests/support/recording_shares_ui.h"
#include "tests/support/stepping_clock.h"

using namespace lumiscan;
using namespace std::chrono_literals;
using lumiscan::testing::GatedConnectionTester;
using lumiscan::testing::RecordingSharesUi;
using lumiscan::testing::SteppingClock;

namespace {

const std::string kGone = "message Warning/exclamation: Device is no longer available.";

// Real time allowed for a probe thread to store what it was told.
bool eventually(const std::function<bool()>& condition) {
    for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;) {
        if (condition()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return condition();
}

struct ReachabilityFixture : ::testing::Test {
    SharedState state;
    GatedConnectionTester tester;
    SteppingClock clock;
    std::vector<std::string> timeline;
    RecordingSharesUi ui{timeline};
    std::unique_ptr<ReachabilityCheck> check = std::make_unique<ReachabilityCheck>(state, tester, clock);

    void SetUp() override { state.selectedAddress = "198.18.1.20"; }
    void TearDown() override {
        // Whatever a case left unanswered ends now, not after the gate's timeout.
        for (std::size_t i = 0; i < 8; ++i) tester.answer(i, false);
        check.reset();
    }
    // Answers probe `index` and waits until its verdict is stored.
    void answerAndSettle(std::size_t index, bool reachable) {
        tester.answer(index, reachable);
        check->joinProbes();
    }
};

TEST_F(ReachabilityFixture, LooksAtZeroOneAndTwoSecondsAndGivesUpAfterTheSecondSleep) {
    struct Case {
        int answeredAtLook;  // the look that first sees the verdict; -1: none in time
        bool reachable;
        bool expected;
        int sleeps;
    } cases[] = {
        {0, true, true, 0},   {1, true, true, 1},   {2, true, true, 2},   {0, false, false, 0},
        {1, false, false, 1}, {2, false, false, 2}, {-1, true, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("verdict for look " + std::to_string(c.answeredAtLook) + (c.reachable ? ", reachable" : ", not"));
        timeline.clear();
        clock.sleeps.clear();
        const std::size_t call = tester.calls().size();  // every earlier probe has ended
        auto probe = check->reachabilityProbe();
        ASSERT_TRUE(tester.waitForCalls(call + 1));
        if (c.answeredAtLook == 0) answerAndSettle(call, c.reachable);
        clock.duringSleep = [&](std::size_t sleep) {
            if (static_cast<int>(sleep) + 1 == c.answeredAtLook) answerAndSettle(call, c.reachable);
        };
        const auto before = clock.elapsed();
        EXPECT_EQ(check->waitForReachability(probe, ui), c.expected);
        EXPECT_EQ(clock.sleeps, std::vector<std::chrono::milliseconds>(static_cast<std::size_t>(c.sleeps), 1000ms));
        EXPECT_EQ(clock.elapsed() - before, c.sleeps * 1000ms);
        EXPECT_EQ(check->verdict(), 0);
        if (c.expected) EXPECT_TRUE(timeline.empty());
        else EXPECT_EQ(timeline, (std::vector<std::string>{kGone, "refreshAfterDeviceGone"}));
        clock.duringSleep = nullptr;
        answerAndSettle(call, false);  // a probe answered only after its wait is over
    }
}

TEST_F(ReachabilityFixture, ProbeChecksItsOwnCopyOfTheAddressOnTheWebPort) {
    auto probe = check->reachabilityProbe();
    state.selectedAddress = "198.18.9.9";  // the caller moves on at once
    ASSERT_TRUE(tester.waitForCalls(1));
    answerAndSettle(0, true);
    EXPECT_TRUE(check->waitForReachability(probe, ui));
    auto calls = tester.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, "198.18.1.20");
    EXPECT_EQ(calls[0].port, 80);
    // The connection test is still waiting when the wait looks for the last time.
    EXPECT_GT(calls[0].timeout, 2000ms);
}

// A box whose web port accepts 1.7 s after the probe starts: the connection
// test given `timeout` has its verdict at 1.7 s when it waits that long, and
// gives up at `timeout` otherwise. Each verdict arrives during the second
// that holds its moment, so the look after that second sees it.
TEST_F(ReachabilityFixture, ABoxThatAcceptsAtOnePointSevenSecondsPassesAtTheTwoSecondLook) {
    constexpr auto kAcceptsAt = 1700ms;
    auto probe = check->reachabilityProbe();
    ASSERT_TRUE(tester.waitForCalls(1));
    const auto timeout = tester.calls()[0].timeout;
    const bool accepted = timeout >= kAcceptsAt;
    const auto verdictAt = accepted ? kAcceptsAt : timeout;
    const auto duringSleep = static_cast<std::size_t>(verdictAt / 1000ms);
    clock.duringSleep = [&](std::size_t sleep) {
        if (sleep == duringSleep) answerAndSettle(0, accepted);
    };
    EXPECT_TRUE(check->waitForReachability(probe, ui))
        << "the connection test gave up after " << timeout.count() << " ms";
    EXPECT_EQ(clock.elapsed(), 2000ms);
    EXPECT_TRUE(timeline.empty());
    EXPECT_EQ(check->verdict(), 0);
}

TEST_F(ReachabilityFixture, LateVerdictOfAnEarlierProbeIsDiscarded) {
    // The first probe says nothing in time; its wait gives up.
    auto first = check->reachabilityProbe();
    ASSERT_TRUE(tester.waitForCalls(1));
    EXPECT_FALSE(check->waitForReachability(first, ui));

    // The second press: the first probe's "reachable" comes late, before
    // the second probe answers. It must not count for the second wait.
    auto second = check->reachabilityProbe();
    ASSERT_TRUE(tester.waitForCalls(2));
    tester.answer(0, true);
    ASSERT_TRUE(eventually([&] { return check->verdict() == first; }));
    timeline.clear();
    EXPECT_FALSE(check->waitForReachability(second, ui));
    EXPECT_EQ(timeline, (std::vector<std::string>{kGone, "refreshAfterDeviceGone"}));
    EXPECT_EQ(clock.elapsed(), 4000ms);  // both waits looked for the full two seconds
}

TEST_F(ReachabilityFixture, LateVerdictNeverOverwritesTheVerdictOfALaterProbe) {
    auto first = check->reachabilityProbe();
    ASSERT_TRUE(tester.waitForCalls(1));
    EXPECT_FALSE(check->waitForReachability(first, ui));

    auto second = check->reachabilityProbe();
    ASSERT_TRUE(tester.waitForCalls(2));
    tester.answer(1, true);
    ASSERT_TRUE(eventually([&] { return check->verdict() == second; }));
    answerAndSettle(0, false);  // the first probe's "not reachable" comes after
    EXPECT_EQ(check->verdict(), second);
    timeline.clear();
    clock.sleeps.clear();
    EXPECT_TRUE(check->waitForReachability(second, ui));
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_TRUE(timeline.empty());
}

TEST_F(ReachabilityFixture, FailedCheckFollowedAtOnceByASecondWaitsForTheSecondProbesOwnVerdict) {
    auto first = check->reachabilityProbe();
    ASSERT_TRUE(tester.waitForCalls(1));
    answerAndSettle(0, false);
    EXPECT_FALSE(check->waitForReachability(first, ui));
    EXPECT_EQ(clock.elapsed(), 0ms);

    timeline.clear();
    auto second = check->reachabilityProbe();
    ASSERT_TRUE(tester.waitForCalls(2));
    clock.duringSleep = [&](std::size_t sleep) {
        if (sleep == 0) answerAndSettle(1, true);
    };
    EXPECT_TRUE(check->waitForReachability(second, ui));
    EXPECT_EQ(clock.elapsed(), 1000ms);
    EXPECT_TRUE(timeline.empty());
}

}  // namespace
