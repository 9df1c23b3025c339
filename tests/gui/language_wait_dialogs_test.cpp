// SPDX-License-Identifier: MIT
// The two dialogs the user has to wait out: the LoadingDialog while the
// install runs and the RestartDialog with its worker-driven progress bar.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "ui/language/loading_dialog.h"
#include "ui/language/restart_dialog.h"
#include "ui/resources/control_ids.h"
#include "ui/resources/program_colors.h"
#include "ui/resources/resource_ids.h"
#include "tests/gui/language_flow_rig.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;
using Rig = LanguageFlowRig;

TEST(WaitDialogs, EnterEscapeAndAltF4LeaveThemOpenUntilTheirTimerEndsThem) {
    struct Case {
        const char* description;
        int templateId;
        std::function<std::unique_ptr<Dialog>(Rig&)> make;
    } cases[] = {
        {"LoadingDialog", kLoadingDialog,
         [](Rig& rig) {
             return std::make_unique<LoadingDialog>(rig.gui.environment, rig.state, rig.flow, rig.transactions,
                                                    rig.services.window.lanTexts, rig.services.install);
         }},
        {"RestartDialog", kRestartDialog,
         [](Rig& rig) { return std::make_unique<RestartDialog>(rig.gui.environment, rig.flow.outcome); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        Rig rig;
        rig.gui.answer(c.templateId, [](Dialog& open) {
            // Sent straight to the window, so that no timer can fire meanwhile.
            GuiBackend& gui = guiBackend();
            gui.pressKey(open, kWindowItself, Key::Return);
            gui.pressKey(open, kWindowItself, Key::KeypadEnter);
            gui.pressKey(open, kWindowItself, Key::Escape);
            gui.requestClose(open);
            EXPECT_FALSE(open.hasEnded());
            EXPECT_EQ(open.systemMenu(), nullptr) << "no close box";
        });
        auto dialog = c.make(rig);
        EXPECT_EQ(dialog->doModal(), kIdCancel);
        EXPECT_TRUE(drainWorkers(rig.gui.environment));
    }
}

// What the bar showed, each time its value changed.
struct BarReading {
    int value;
    int low;
    int high;
    bool dialogHadEnded;
};

void recordBar(Dialog& open, std::vector<BarReading>& readings) {
    guiBackend().watchProgressBar(open, kRestartProgressBar, [&open, &readings](int value, int low, int high) {
        readings.push_back({value, low, high, open.hasEnded()});
    });
}

// A RestartDialog whose worker's pauses and whose timer are compressed
// separately, to let either finish first.
struct RestartRig {
    RestartRig(int timerSpeedup, int workerSpeedup)
        : workerClock(workerSpeedup), environment(gui.windows, gui.resources, workerClock) {
        environment.setDialogColors(resources::kProgramDialogColors);
        environment.setModalSeam(&gui.seam);
        environment.setTimerSpeedup(timerSpeedup);
    }
    ~RestartRig() { drainWorkers(environment); }

    GuiTestEnvironment gui;
    PacedClock workerClock;
    DialogEnvironment environment;
    std::atomic<std::int32_t> outcome{-1};
    std::vector<BarReading> readings;
};

TEST(RestartDialog, TheBarStandsAtOneOnceItsRangeIsSetAndReachesOneHundredWithoutStartingOver) {
    // The worker well ahead of the timer, so that all its 99 steps are made:
    // 1.8 s of timer, where a worker's step under Wine, through the bar's
    // repaint on the X server, takes some 3 ms.
    RestartRig rig(50, 10000);
    rig.gui.answer(kRestartDialog, [&](Dialog& open) { recordBar(open, rig.readings); });
    RestartDialog restart(rig.environment, rig.outcome);
    EXPECT_EQ(restart.doModal(), kIdCancel);
    EXPECT_EQ(rig.outcome, 0);

    std::vector<int> inRange;
    for (const auto& reading : rig.readings) {
        EXPECT_FALSE(reading.dialogHadEnded) << "value " << reading.value;
        if (reading.low == 1 && reading.high == 100) {
            inRange.push_back(reading.value);
        }
    }
    std::vector<int> expected;
    for (int value = 1; value <= 100; ++value) {
        expected.push_back(value);
    }
    EXPECT_EQ(inRange, expected);
}

TEST(RestartDialog, TheTimerWinningTheRaceStillGivesOutcomeZeroAndLeavesTheBarAlone) {
    struct Case {
        const char* description;
        int workerSpeedup;
        bool timerAtOnce;  // fired as soon as the dialog is open, by hand
    } cases[] = {
        // 90 ms of timer against 90 ms for each of the worker's steps.
        {"while the worker sleeps", 10, false},
        // The worker's first request is then waiting for this thread, with
        // the link's lock held, when the timer takes that lock.
        {"while the worker waits for the bar", 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        RestartRig rig(1000, c.workerSpeedup);
        rig.gui.answer(kRestartDialog, [&](Dialog& open) {
            recordBar(open, rig.readings);
            if (c.timerAtOnce) {
                // Time for the worker to hand over its first request; the
                // outcome does not depend on it, only how hard this is tried.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                open.handleTimer(RestartWaitTiming::kTimerId);
            }
        });
        {
            RestartDialog restart(rig.environment, rig.outcome);
            EXPECT_EQ(restart.doModal(), kIdCancel);
            EXPECT_EQ(rig.outcome, 0) << "when the dialog has returned";
        }
        ASSERT_TRUE(drainWorkers(rig.environment));
        EXPECT_EQ(rig.outcome, 0);
        int highest = 0;
        for (const auto& reading : rig.readings) {
            EXPECT_FALSE(reading.dialogHadEnded) << "value " << reading.value;
            highest = std::max(highest, reading.value);
        }
        EXPECT_LT(highest, 100) << "the timer did end the wait first";
    }
}

}  // namespace
}  // namespace lumiscan::ui::testing
