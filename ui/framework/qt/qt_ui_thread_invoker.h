// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "ui/framework/ui_thread_invoker.h"

class QObject;
class QThread;

namespace lumiscan::ui::qt {

// Hands a worker's call to the user-interface thread's event loop and waits
// for it, like a message sent to a window of another thread. shutDown (on
// the user-interface thread, before the application object goes) releases
// every waiting worker and refuses later calls, so that no worker can hang
// on, or reach into, a user interface that is gone.
class QtUiThreadInvoker final : public UiThreadInvoker {
public:
    explicit QtUiThreadInvoker(QObject* uiContext);

    bool invokeAndWait(std::function<void()> call) override;
    void shutDown();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool shutDown = false;
    };
    struct PendingCall {
        std::function<void()> call;
        bool started = false;
        bool done = false;
    };

    QObject* context_;
    QThread* uiThread_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace lumiscan::ui::qt
