// SPDX-License-Identifier: MIT
// The hand-off of workers' calls to the user-interface thread, over an event
// loop of the test's own: the test's thread is the user-interface thread,
// and what the queue posts waits until the test runs it, so every
// interleaving below is made on purpose rather than hoped for.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ui/framework/ui_call_queue.h"

namespace lumiscan::ui {
namespace {

// What a window system's event loop is to the queue: posted functions in
// order, run when the user-interface thread gets to them.
class TestEventLoop {
public:
    // A guard against a hang only: a fault that loses a post ends the test
    // with a failure instead of waiting for ctest's time limit.
    static constexpr std::chrono::seconds kHangGuard{30};

    bool post(std::function<void()> run) {
        std::lock_guard guard(mutex_);
        if (refusing_) {
            return false;
        }
        posted_.push_back(std::move(run));
        ++posts_;
        changed_.notify_all();
        return true;
    }

    void refusePosts(bool refusing) {
        std::lock_guard guard(mutex_);
        refusing_ = refusing;
    }

    int posts() {
        std::lock_guard guard(mutex_);
        return posts_;
    }

    // Waits (off the loop) until `count` posts have been made in all.
    bool waitForPosts(int count) {
        std::unique_lock lock(mutex_);
        const bool reached = changed_.wait_for(lock, kHangGuard, [&] { return posts_ >= count; });
        if (!reached) ADD_FAILURE() << "only " << posts_ << " of " << count << " posts came";
        return reached;
    }

    // Runs the next posted function, waiting for one if none is there.
    bool runOne() {
        std::function<void()> run;
        {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, kHangGuard, [&] { return !posted_.empty(); })) {
                ADD_FAILURE() << "nothing was posted to run";
                return false;
            }
            run = std::move(posted_.front());
            posted_.pop_front();
        }
        run();
        return true;
    }

    // Runs posted functions until `done` holds; `done` is read here, on the
    // user-interface thread, between two of them.
    void runUntil(const std::function<bool()>& done) {
        while (!done() && runOne()) {}
    }

    // Runs what is posted already, without waiting for more.
    void runPosted() {
        for (;;) {
            std::function<void()> run;
            {
                std::lock_guard guard(mutex_);
                if (posted_.empty()) {
                    return;
                }
                run = std::move(posted_.front());
                posted_.pop_front();
            }
            run();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> posted_;
    int posts_ = 0;
    bool refusing_ = false;
};

class UiCallQueueTest : public ::testing::Test {
protected:
    ~UiCallQueueTest() override {
        // Lets go any worker a fault left waiting, so that a failing test
        // ends instead of hanging in a join.
        queue.shutDown();
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

    template <class Body>
    void startWorker(Body body) {
        workers.emplace_back(std::move(body));
    }

    void joinWorkers() {
        for (std::thread& worker : workers) {
            worker.join();
        }
        workers.clear();
    }

    bool onUiThread() const { return std::this_thread::get_id() == uiThread; }

    const std::thread::id uiThread = std::this_thread::get_id();
    TestEventLoop loop;
    UiCallQueue queue{[this] { return onUiThread(); },
                      [this](std::function<void()> runNext) { return loop.post(std::move(runNext)); }};
    std::vector<std::thread> workers;
};

TEST_F(UiCallQueueTest, CallsRunOnTheUiThreadInTheOrderTheyWereQueued) {
    constexpr int kWorkers = 6;
    std::vector<int> order;  // touched on the user-interface thread only
    std::vector<int> returned(kWorkers, -1);
    for (int i = 0; i < kWorkers; ++i) {
        startWorker([&, i] {
            returned[i] = queue.invokeAndWait([&, i] {
                EXPECT_TRUE(onUiThread());
                order.push_back(i);
            });
        });
        // The next worker queues only once this one's call is queued.
        loop.waitForPosts(i + 1);
    }
    EXPECT_TRUE(order.empty()) << "nothing runs before the loop gets to it";
    loop.runUntil([&] { return order.size() == kWorkers; });
    joinWorkers();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(returned, std::vector<int>(kWorkers, 1));
}

TEST_F(UiCallQueueTest, ManyProducersEachCallRunsOnceAndInItsProducersOrder) {
    constexpr int kProducers = 8;
    constexpr int kCallsEach = 250;
    std::vector<std::vector<int>> ran(kProducers);  // user-interface thread only
    std::vector<int> refused(kProducers, 0);
    int total = 0;
    for (int p = 0; p < kProducers; ++p) {
        startWorker([&, p] {
            for (int n = 0; n < kCallsEach; ++n) {
                const bool done = queue.invokeAndWait([&, p, n] {
                    ran[p].push_back(n);
                    ++total;
                });
                if (!done) ++refused[p];
            }
        });
    }
    loop.runUntil([&] { return total == kProducers * kCallsEach; });
    joinWorkers();
    std::vector<int> expected(kCallsEach);
    for (int n = 0; n < kCallsEach; ++n) expected[n] = n;
    for (int p = 0; p < kProducers; ++p) {
        EXPECT_EQ(ran[p], expected) << "producer " << p;
        EXPECT_EQ(refused[p], 0) << "producer " << p;
    }
    EXPECT_EQ(loop.posts(), kProducers * kCallsEach) << "one post a call";
}

TEST_F(UiCallQueueTest, ShutDownWhileCallsAreQueuedLetsEveryWorkerGoAndRunsNone) {
    constexpr int kWorkers = 5;
    std::vector<int> returned(kWorkers, -1);
    int ran = 0;
    for (int i = 0; i < kWorkers; ++i) {
        startWorker([&, i] { returned[i] = queue.invokeAndWait([&] { ++ran; }); });
    }
    loop.waitForPosts(kWorkers);
    // The user-interface thread is busy elsewhere and has run none of them.
    queue.shutDown();
    joinWorkers();
    EXPECT_EQ(returned, std::vector<int>(kWorkers, 0));
    // The posts still come to the loop, and find nothing to run.
    loop.runPosted();
    EXPECT_EQ(ran, 0);

    // Later calls are refused from either side, without a post.
    startWorker([&] { returned[0] = queue.invokeAndWait([&] { ++ran; }); });
    joinWorkers();
    EXPECT_EQ(returned[0], 0);
    EXPECT_FALSE(queue.invokeAndWait([&] { ++ran; }));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(loop.posts(), kWorkers);
}

TEST_F(UiCallQueueTest, UnderLoadAWorkerIsToldTrueExactlyForTheCallsThatRan) {
    constexpr int kProducers = 6;
    constexpr int kRunBeforeShutDown = 300;
    struct Producer {
        std::vector<bool> ran;  // user-interface thread only, until joined
        int toldTrue = 0;
        bool lastRan = false;
    };
    std::vector<Producer> producers(kProducers);
    int total = 0;
    for (int p = 0; p < kProducers; ++p) {
        startWorker([&, p] {
            Producer& mine = producers[p];
            for (int n = 0;; ++n) {
                const bool done = queue.invokeAndWait([&, n] {
                    mine.ran.resize(n + 1, false);
                    mine.ran[n] = true;
                    ++total;
                });
                if (!done) {
                    mine.lastRan = mine.ran.size() > static_cast<std::size_t>(n) && mine.ran[n];
                    return;
                }
                ++mine.toldTrue;
            }
        });
    }
    loop.runUntil([&] { return total == kRunBeforeShutDown; });
    queue.shutDown();
    joinWorkers();
    loop.runPosted();
    EXPECT_EQ(total, kRunBeforeShutDown) << "nothing ran after shutDown";
    int toldTrue = 0;
    for (int p = 0; p < kProducers; ++p) {
        const Producer& producer = producers[p];
        int ran = 0;
        for (bool r : producer.ran) ran += r ? 1 : 0;
        EXPECT_EQ(producer.toldTrue, ran) << "producer " << p;
        EXPECT_FALSE(producer.lastRan) << "producer " << p << ": a refused call ran";
        toldTrue += producer.toldTrue;
    }
    EXPECT_EQ(toldTrue, kRunBeforeShutDown);
}

TEST_F(UiCallQueueTest, ACallThatHasStartedRunsToItsEndPastShutDown) {
    std::promise<void> started;
    std::promise<void> shutDownDone;
    std::promise<void> workerReturned;
    std::future<void> hasStarted = started.get_future();
    std::future<void> hasShutDown = shutDownDone.get_future();
    std::future<void> hasReturned = workerReturned.get_future();
    std::atomic<bool> finished{false};
    bool finishedWhenReturned = false;
    int returned = -1;
    int laterReturned = -1;
    bool laterRan = false;
    // A call may refer to its worker's stack, so its worker must wait for
    // its end even when shutDown comes in between.
    startWorker([&] {
        returned = queue.invokeAndWait([&] {
            started.set_value();
            hasShutDown.wait();
            // Gives a worker let go too early the time to come back (a
            // correct one never does; nothing here is timed).
            hasReturned.wait_for(std::chrono::milliseconds(200));
            finished = true;
        });
        finishedWhenReturned = finished;
        workerReturned.set_value();
    });
    loop.waitForPosts(1);
    startWorker([&] { laterReturned = queue.invokeAndWait([&] { laterRan = true; }); });
    loop.waitForPosts(2);
    std::thread closer([&] {
        hasStarted.wait();
        queue.shutDown();
        shutDownDone.set_value();
    });
    loop.runOne();
    closer.join();
    loop.runPosted();
    joinWorkers();
    EXPECT_EQ(returned, 1);
    EXPECT_TRUE(finishedWhenReturned);
    EXPECT_EQ(laterReturned, 0);
    EXPECT_FALSE(laterRan);
}

TEST_F(UiCallQueueTest, ACallFromTheUiThreadRunsAtOnceEvenInsideAQueuedCall) {
    std::vector<std::string> events;
    EXPECT_TRUE(queue.invokeAndWait([&] { events.push_back("direct"); }));
    EXPECT_EQ(events, (std::vector<std::string>{"direct"})) << "ran before invokeAndWait returned";
    EXPECT_EQ(loop.posts(), 0);

    int innerReturned = -1;
    int outerReturned = -1;
    startWorker([&] {
        outerReturned = queue.invokeAndWait([&] {
            events.push_back("outer begins");
            innerReturned = queue.invokeAndWait([&] { events.push_back("inner"); });
            events.push_back("outer ends");
        });
    });
    loop.runOne();
    joinWorkers();
    EXPECT_EQ(events, (std::vector<std::string>{"direct", "outer begins", "inner", "outer ends"}));
    EXPECT_EQ(innerReturned, 1);
    EXPECT_EQ(outerReturned, 1);
    EXPECT_EQ(loop.posts(), 1) << "the inner call was not queued";

    queue.shutDown();
    EXPECT_FALSE(queue.invokeAndWait([&] { events.push_back("after shutDown"); }));
    EXPECT_EQ(events.size(), 4u);
}

// Like a call that opens a message box: the box's loop runs the calls other
// workers queue meanwhile, here one the call itself caused.
TEST_F(UiCallQueueTest, ACallRunningANestedLoopRunsTheCallItCausedInsideIt) {
    std::vector<std::string> events;
    int outerReturned = -1;
    int innerReturned = -1;
    startWorker([&] {
        outerReturned = queue.invokeAndWait([&] {
            events.push_back("outer begins");
            std::thread second([&] { innerReturned = queue.invokeAndWait([&] { events.push_back("inner"); }); });
            loop.runUntil([&] { return events.back() == "inner"; });
            second.join();
            events.push_back("outer ends");
        });
    });
    loop.runOne();
    joinWorkers();
    EXPECT_EQ(events, (std::vector<std::string>{"outer begins", "inner", "outer ends"}));
    EXPECT_EQ(outerReturned, 1);
    EXPECT_EQ(innerReturned, 1);
}

TEST_F(UiCallQueueTest, ACallThatCouldNotBePostedIsRefusedAndLeftNowhere) {
    bool firstRan = false;
    bool secondRan = false;
    int firstReturned = -1;
    int secondReturned = -1;
    loop.refusePosts(true);
    startWorker([&] { firstReturned = queue.invokeAndWait([&] { firstRan = true; }); });
    joinWorkers();
    EXPECT_EQ(firstReturned, 0);

    loop.refusePosts(false);
    startWorker([&] { secondReturned = queue.invokeAndWait([&] { secondRan = true; }); });
    // The one post there is runs the second call, not the refused one.
    loop.runOne();
    joinWorkers();
    EXPECT_EQ(secondReturned, 1);
    EXPECT_TRUE(secondRan);
    EXPECT_FALSE(firstRan);
}

TEST_F(UiCallQueueTest, WhatACallThrowsIsThrownInTheThreadThatAskedForIt) {
    std::string caught;
    int nextReturned = -1;
    startWorker([&] {
        try {
            queue.invokeAndWait([] { throw std::runtime_error("the list view is gone"); });
            caught = "nothing";
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
        nextReturned = queue.invokeAndWait([] {});
    });
    loop.runOne();
    loop.runOne();
    joinWorkers();
    EXPECT_EQ(caught, "the list view is gone");
    EXPECT_EQ(nextReturned, 1) << "the queue goes on after a call that threw";

    EXPECT_THROW(queue.invokeAndWait([] { throw std::runtime_error("direct"); }), std::runtime_error);
}

}  // namespace
}  // namespace lumiscan::ui
