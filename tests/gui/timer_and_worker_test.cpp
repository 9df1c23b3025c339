// SPDX-License-Identifier: MIT
// Window timers by id, the paced clock, worker threads and the progress bar
// they drive from another thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>

#include "tests/gui/probe_dialog.h"

namespace lumiscan::ui::testing {
namespace {

using std::chrono::milliseconds;

TEST(WindowTimers, FireByIdUntilKilledAndAPacedNinetySecondsEndsTheDialog) {
    constexpr int kSpeedup = 1000;
    GuiTestEnvironment env(kSpeedup);
    ProbeDialog dialog(env.environment);
    int sevens = 0;
    platform::Clock::TimePoint started;
    dialog.onInit = [&](ProbeDialog& self) {
        started = env.clock.now();
        self.setTimer(1, milliseconds(90000));
        self.setTimer(7, milliseconds(10000));
        return true;
    };
    dialog.onTimer = [&](ProbeDialog& self, int id) {
        if (id == 7 && ++sevens == 3) {
            self.killTimer(7);
        }
        // On a loaded machine timer 1 may come before the third 7; it
        // then simply fires again.
        if (id == 1 && sevens >= 3) {
            self.killTimer(1);
            self.endDialog(kIdCancel);
        }
    };
    EXPECT_EQ(dialog.doModal(), kIdCancel);
    EXPECT_EQ(std::count(dialog.hooks.begin(), dialog.hooks.end(), "timer 7"), 3) << "none after it was killed";
    EXPECT_EQ(dialog.hooks.back(), "timer 1");
    // The paced clock saw the whole wait go by (timers never fire early).
    EXPECT_GE(env.clock.now() - started, std::chrono::seconds(89));
}

TEST(WindowTimers, SettingAnIdAgainRestartsItAndTimersGoWithTheWindow) {
    GuiTestEnvironment env(100);
    ProbeDialog dialog(env.environment);
    dialog.onInit = [](ProbeDialog& self) {
        self.setTimer(3, milliseconds(100000));
        self.setTimer(3, milliseconds(1000));   // replaces the long one
        self.setTimer(4, milliseconds(50000));  // only if it did not
        return true;
    };
    dialog.onTimer = [](ProbeDialog& self, int id) { self.endDialog(id); };
    EXPECT_EQ(dialog.doModal(), 3);
    // A timer left running when the dialog ends dies with its window.
    const std::size_t fired = dialog.hooks.size();
    runEventsFor(100);
    EXPECT_EQ(dialog.hooks.size(), fired);
}

TEST(PacedClock, RunsItsTimeAndSleepsFaster) {
    PacedClock clock(1000);
    const auto before = clock.now();
    clock.sleepFor(milliseconds(900));
    EXPECT_GE(clock.now() - before, milliseconds(900));
    EXPECT_EQ(PacedClock(0).speedup(), 1);
}

// The restart wait's worker, with the framework's handle to the bar.
TEST(WorkerProgressBar, StepsTheBarFromAnotherThread) {
    GuiTestEnvironment env(1000);
    ProbeDialog dialog(env.environment);
    std::atomic<bool> done{false};
    std::vector<int> seen;
    dialog.onInit = [&](ProbeDialog& self) {
        auto bar = self.progressBarForWorker(kProbeProgress);
        self.startWorkerThread([&, bar, &clock = env.clock] {
            bar->setRange(1, 100);
            bar->setStep(1);
            seen.push_back(bar->position());
            for (int step = 0; step < 99; ++step) {
                bar->stepIt();
                clock.sleepFor(milliseconds(900));
            }
            seen.push_back(bar->position());
            bar->stepIt();  // past the top: starts over
            seen.push_back(bar->position());
            done = true;
        });
        self.setTimer(1, milliseconds(100));
        return true;
    };
    dialog.onTimer = [&](ProbeDialog& self, int) {
        if (done) {
            self.endDialog(kIdOk);
        }
    };
    EXPECT_EQ(dialog.doModal(), kIdOk);
    ASSERT_TRUE(env.environment.workers().waitUntilIdle(milliseconds(5000)));
    EXPECT_EQ(seen, (std::vector<int>{1, 100, 1}));
}

TEST(WorkerProgressBar, AWorkerThatOutlivesItsDialogNeverReachesIt) {
    GuiTestEnvironment env;
    std::latch dialogGone(1);
    std::atomic<int> results{0};
    {
        ProbeDialog dialog(env.environment);
        dialog.onInit = [&](ProbeDialog& self) {
            auto bar = self.progressBarForWorker(kProbeProgress);
            self.startWorkerThread([&, bar] {
                dialogGone.wait();
                const bool stepped = bar->stepIt();
                const int position = bar->position();
                results = (stepped ? 1 : 0) + (position == -1 ? 10 : 0);
            });
            self.endDialog(kIdCancel);
            return true;
        };
        dialog.doModal();
    }
    dialogGone.count_down();
    // The worker's calls still go through the event loop, which must run.
    guiBackend().runEventsUntil([&] { return env.environment.workers().running() == 0; }, milliseconds(3000));
    ASSERT_EQ(env.environment.workers().running(), 0);
    EXPECT_EQ(results, 10) << "no step reached the control and its position reads -1";
}

// The restart wait as the dialogs will build it: Enter, Escape and Alt+F4
// do nothing, the 90-second timer ends it, the worker steps the bar and may
// still be stepping when the dialog has gone.
TEST(WorkerProgressBar, TheRestartWaitEndsByItsTimerWhateverTheWorkerIsDoing) {
    GuiTestEnvironment env(1000);
    ProbeDialog restart(env.environment);
    std::atomic<int> reached{0};
    std::atomic<int> outcome{-1};
    restart.onOk = [](ProbeDialog&) {};
    restart.onCancel = [](ProbeDialog&) {};
    restart.onInit = [&](ProbeDialog& self) {
        auto bar = self.progressBarForWorker(kProbeProgress);
        self.startWorkerThread([&, bar, &clock = env.clock] {
            bar->setRange(1, 100);
            bar->setStep(1);
            for (int step = 0; step < 99; ++step) {
                reached += bar->stepIt() ? 1 : 0;
                clock.sleepFor(milliseconds(900));
            }
            outcome = 0;
        });
        self.setTimer(1, milliseconds(90000));
        return true;
    };
    restart.onTimer = [](ProbeDialog& self, int) {
        self.defaultCancel();
        self.killTimer(1);
    };
    env.answer(kProbeTemplate, [](Dialog& open) {
        activate(open);
        guiBackend().pressKey(open, 0, Key::Return);
        guiBackend().pressKey(open, 0, Key::Escape);
        guiBackend().requestClose(open);
        EXPECT_FALSE(open.hasEnded());
    });
    EXPECT_EQ(restart.doModal(), kIdCancel);
    EXPECT_EQ(restart.hooks, (std::vector<std::string>{"init", "ok", "cancel", "close", "cancel", "timer 1"}));
    guiBackend().runEventsUntil([&] { return env.environment.workers().running() == 0; }, milliseconds(5000));
    ASSERT_EQ(env.environment.workers().running(), 0);
    EXPECT_EQ(outcome, 0);
    EXPECT_GE(reached, 1);
    EXPECT_LE(reached, 99);
}

TEST(UiThreadInvoker, ShuttingDownReleasesAWaitingWorker) {
    GuiTestEnvironment env;
    const std::shared_ptr<UiThreadInvoker> made = guiBackend().makeUiThreadInvoker();
    UiThreadInvoker& invoker = *made;
    std::atomic<int> outcome{-1};
    std::atomic<bool> ran{false};
    std::thread worker([&] { outcome = invoker.invokeAndWait([&] { ran = true; }) ? 1 : 0; });
    // The user-interface thread is busy elsewhere and never runs the call.
    std::this_thread::sleep_for(milliseconds(50));
    guiBackend().shutDown(invoker);
    worker.join();
    EXPECT_EQ(outcome, 0);
    runEventsFor(20);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(invoker.invokeAndWait([&] { ran = true; })) << "later calls are refused";
}

}  // namespace
}  // namespace lumiscan::ui::testing
