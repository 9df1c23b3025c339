// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_ui_thread_invoker.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace lumiscan::ui::qt {

QtUiThreadInvoker::QtUiThreadInvoker(QObject* uiContext)
    : context_(uiContext), uiThread_(uiContext->thread()), shared_(std::make_shared<Shared>()) {}

bool QtUiThreadInvoker::invokeAndWait(std::function<void()> call) {
    if (QThread::currentThread() == uiThread_) {
        if (shared_->shutDown) {
            return false;
        }
        call();
        return true;
    }
    auto pending = std::make_shared<PendingCall>();
    pending->call = std::move(call);
    std::unique_lock lock(shared_->mutex);
    if (shared_->shutDown) {
        return false;
    }
    // Posted while the lock is held: shutDown takes it too, so the context
    // object is still there whenever a call is posted to it.
    QMetaObject::invokeMethod(
        context_,
        [shared = shared_, pending] {
            {
                std::lock_guard guard(shared->mutex);
                if (shared->shutDown) {
                    return;
                }
                pending->started = true;
            }
            pending->call();
            std::lock_guard guard(shared->mutex);
            pending->done = true;
            shared->changed.notify_all();
        },
        Qt::QueuedConnection);
    // A call that has started runs to its end even past shutDown: it may
    // refer to the worker's own stack.
    shared_->changed.wait(lock, [&] { return pending->done || (shared_->shutDown && !pending->started); });
    return pending->done;
}

void QtUiThreadInvoker::shutDown() {
    std::lock_guard lock(shared_->mutex);
    shared_->shutDown = true;
    shared_->changed.notify_all();
}

}  // namespace lumiscan::ui::qt
