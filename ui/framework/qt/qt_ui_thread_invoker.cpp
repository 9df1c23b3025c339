// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_ui_thread_invoker.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace lumiscan::ui::qt {

QtUiThreadInvoker::QtUiThreadInvoker(QObject* uiContext)
    : calls_([uiThread = uiContext->thread()] { return QThread::currentThread() == uiThread; },
             [uiContext](std::function<void()> runNext) {
                 return QMetaObject::invokeMethod(uiContext, std::move(runNext), Qt::QueuedConnection);
             }) {}

bool QtUiThreadInvoker::invokeAndWait(std::function<void()> call) { return calls_.invokeAndWait(std::move(call)); }

void QtUiThreadInvoker::shutDown() { calls_.shutDown(); }

}  // namespace lumiscan::ui::qt
