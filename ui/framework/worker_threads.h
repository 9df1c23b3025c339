// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace lumiscan::ui {

// Starts short-lived worker threads that nothing joins, as the dialogs expect
// of their thread start, but keeps count so that a test or an orderly exit
// can wait for them.
class WorkerThreads {
public:
    WorkerThreads();

    void start(std::function<void()> body);
    int running() const;
    // True when no worker is running any more.
    bool waitUntilIdle(std::chrono::milliseconds timeout) const;

private:
    struct State {
        mutable std::mutex mutex;
        mutable std::condition_variable idle;
        int running = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace lumiscan::ui
