// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>

#include "ui/framework/ui_thread_invoker.h"

namespace lumiscan::ui {

// The hand-off of a worker's call to the user-interface thread, the same for
// every window system: a backend says only whether the calling thread is the
// user-interface thread and how its event loop is asked to run a function
// once, later (a posted event, a posted message).
//
// Calls run one per post, in the order they were queued, so that they
// interleave with the event loop's other work the way posted events do; a
// call that runs a nested loop (a message box, a modal dialog) runs the
// calls queued meanwhile inside it. A call from the user-interface thread
// itself runs at once. shutDown lets every waiting worker go and drops the
// calls not yet started: after it nothing runs, so that no worker can hang
// on, or reach into, a user interface that is gone. A call already running
// runs to its end and its worker waits for it, since the call may refer to
// that worker's own stack. What a call throws on the user-interface thread
// is thrown again in the worker that waits for it.
class UiCallQueue final : public UiThreadInvoker {
public:
    using OnUiThread = std::function<bool()>;
    // Must not run `runNext` before it returns; false when the event loop
    // cannot be reached (the call is then refused).
    using PostToUiThread = std::function<bool(std::function<void()> runNext)>;

    UiCallQueue(OnUiThread onUiThread, PostToUiThread post);
    ~UiCallQueue() override;
    UiCallQueue(const UiCallQueue&) = delete;
    UiCallQueue& operator=(const UiCallQueue&) = delete;

    bool invokeAndWait(std::function<void()> call) override;
    // From now on nothing runs; waiting workers are let go. Any thread.
    void shutDown();

private:
    struct State;

    OnUiThread onUiThread_;
    PostToUiThread post_;
    // Shared with every posted function, which may run after this object
    // has gone.
    std::shared_ptr<State> state_;
};

}  // namespace lumiscan::ui
