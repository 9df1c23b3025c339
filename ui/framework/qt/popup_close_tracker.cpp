// SPDX-License-Identifier: MIT
#include "ui/framework/qt/popup_close_tracker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace lumiscan::ui::qt {

namespace {
// Long enough for the window system's expose to arrive after the popup has
// been unmapped, short enough not to swallow a real uncovering later.
constexpr qint64 kExposeAfterPopupMs = 400;

QPointer<PopupCloseTracker>& theTracker() {
    static QPointer<PopupCloseTracker> tracker;
    return tracker;
}
}  // namespace

PopupCloseTracker::PopupCloseTracker(QObject* parent) : QObject(parent) {}

bool PopupCloseTracker::popupClosedRecently() const {
    return sinceLastClose_.isValid() && sinceLastClose_.elapsed() < kExposeAfterPopupMs;
}

bool PopupCloseTracker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Popup || type == Qt::ToolTip)) {
            sinceLastClose_.start();
        }
    }
    return false;
}

PopupCloseTracker* popupCloseTracker() { return theTracker().data(); }

void installPopupCloseTracker(QObject* application) {
    if (theTracker()) {
        return;
    }
    theTracker() = new PopupCloseTracker(application);
    application->installEventFilter(theTracker().data());
}

}  // namespace lumiscan::ui::qt
