// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/ui_call_queue.h"
#include "ui/framework/ui_thread_invoker.h"

class QObject;
class QThread;

namespace lumiscan::ui::qt {

// Hands a worker's call to the user-interface thread's event loop and waits
// for it, like a message sent to a window of another thread: the calls wait
// in a UiCallQueue, each woken by an event posted to the context object.
// shutDown (on the user-interface thread, before the application object
// goes) releases every waiting worker and refuses later calls.
class QtUiThreadInvoker final : public UiThreadInvoker {
public:
    explicit QtUiThreadInvoker(QObject* uiContext);

    bool invokeAndWait(std::function<void()> call) override;
    void shutDown();

private:
    UiCallQueue calls_;
};

}  // namespace lumiscan::ui::qt
