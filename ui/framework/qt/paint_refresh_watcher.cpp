// SPDX-License-Identifier: MIT
#include "ui/framework/qt/paint_refresh_watcher.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "ui/framework/qt/popup_close_tracker.h"

namespace lumiscan::ui::qt {

PaintRefreshWatcher::PaintRefreshWatcher(QWidget* window, std::function<void()> refresh)
    : QObject(window), window_(window), refresh_(std::move(refresh)) {
    window_->installEventFilter(this);
    watchHandle();
}

// The QWindow, which receives the exposes, exists once the widget is shown.
// It is never forced into being early (winId()): a dialog window made
// native before its first show turns every control of the window that owns
// it into a native child, whose stacking then no longer follows the
// template's order, and a group box ends up above the controls it frames,
// taking their clicks.
void PaintRefreshWatcher::watchHandle() {
    QWindow* handle = window_->windowHandle();
    if (handle != nullptr && handle != watchedHandle_) {
        handle->installEventFilter(this);
        watchedHandle_ = handle;
    }
}

bool PaintRefreshWatcher::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Expose:
            if (watched == window_->windowHandle()) {
                const bool nowExposed = window_->windowHandle()->isExposed();
                const bool becameExposed = nowExposed && !exposed_;
                exposed_ = nowExposed;
                const PopupCloseTracker* popups = popupCloseTracker();
                if (nowExposed && (becameExposed || popups == nullptr || !popups->popupClosedRecently())) {
                    schedule();
                }
            }
            break;
        case QEvent::Show:
        case QEvent::WindowActivate:
            if (watched == window_) {
                watchHandle();
                schedule();
            }
            break;
        case QEvent::WindowStateChange:
            if (watched == window_) {
                const auto* change = static_cast<QWindowStateChangeEvent*>(event);
                if ((change->oldState() & Qt::WindowMinimized) && !(window_->windowState() & Qt::WindowMinimized)) {
                    schedule();
                }
            }
            break;
        default: break;
    }
    return false;
}

void PaintRefreshWatcher::schedule() {
    if (pending_) {
        return;
    }
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pending_ = false;
            if (window_->isVisible() && !(window_->windowState() & Qt::WindowMinimized)) {
                refresh_();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace lumiscan::ui::qt
