// SPDX-License-Identifier: MIT
#include "ui/framework/worker_threads.h"

#include <thread>

namespace lumiscan::ui {

WorkerThreads::WorkerThreads() : state_(std::make_shared<State>()) {}

void WorkerThreads::start(std::function<void()> body) {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->running;
    }
    // The thread holds the count's state itself, so it may outlive us.
    std::thread([state = state_, body = std::move(body)] {
        body();
        std::lock_guard lock(state->mutex);
        --state->running;
        state->idle.notify_all();
    }).detach();
}

int WorkerThreads::running() const {
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

bool WorkerThreads::waitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->idle.wait_for(lock, timeout, [this] { return state_->running == 0; });
}

}  // namespace lumiscan::ui
