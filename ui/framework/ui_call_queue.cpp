// SPDX-License-Identifier: MIT
#include "ui/framework/ui_call_queue.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

namespace lumiscan::ui {
namespace {

struct PendingCall {
    std::function<void()> call;
    std::exception_ptr failure;
    bool started = false;
    bool done = false;
};

}  // namespace

struct UiCallQueue::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<PendingCall>> queued;
    bool shutDown = false;

    // One post, one call: the front one, unless shutDown dropped it.
    void runNext() {
        std::shared_ptr<PendingCall> next;
        {
            std::lock_guard guard(mutex);
            if (shutDown || queued.empty()) {
                return;
            }
            next = std::move(queued.front());
            queued.pop_front();
            next->started = true;
        }
        // Unlocked: the call may queue further calls or run a nested loop
        // that runs them.
        try {
            next->call();
        } catch (...) {
            next->failure = std::current_exception();
        }
        {
            std::lock_guard guard(mutex);
            next->done = true;
        }
        changed.notify_all();
    }
};

UiCallQueue::UiCallQueue(OnUiThread onUiThread, PostToUiThread post)
    : onUiThread_(std::move(onUiThread)), post_(std::move(post)), state_(std::make_shared<State>()) {}

UiCallQueue::~UiCallQueue() { shutDown(); }

bool UiCallQueue::invokeAndWait(std::function<void()> call) {
    // A worker still waiting when this object goes keeps what it waits on.
    const std::shared_ptr<State> state = state_;
    if (onUiThread_()) {
        {
            std::lock_guard guard(state->mutex);
            if (state->shutDown) {
                return false;
            }
        }
        call();
        return true;
    }
    auto pending = std::make_shared<PendingCall>();
    pending->call = std::move(call);
    std::unique_lock lock(state->mutex);
    if (state->shutDown) {
        return false;
    }
    state->queued.push_back(pending);
    // Posted while the lock is held: shutDown takes it too, so whatever the
    // backend posts to is still there whenever a call is posted.
    bool posted = false;
    try {
        posted = post_([state] { state->runNext(); });
    } catch (...) {
        state->queued.pop_back();
        throw;
    }
    if (!posted) {
        state->queued.pop_back();
        return false;
    }
    state->changed.wait(lock, [&] { return pending->done || (state->shutDown && !pending->started); });
    if (pending->failure) {
        std::rethrow_exception(pending->failure);
    }
    return pending->done;
}

void UiCallQueue::shutDown() {
    {
        std::lock_guard guard(state_->mutex);
        state_->shutDown = true;
        // Each dropped call is also held by its worker, which destroys it
        // once it has been let go, outside the lock.
        state_->queued.clear();
    }
    state_->changed.notify_all();
}

}  // namespace lumiscan::ui
