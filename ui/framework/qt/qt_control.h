// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/framework/dialog.h"
#include "ui/framework/notification.h"

namespace lumiscan::ui::qt {

// The part of every control that is the same for all kinds: one widget, an
// id, and the way back to the dialog for notifications.
template <class Api>
class QtControl : public Api {
public:
    QtControl(Dialog& dialog, int id, QWidget* widget) : dialog_(dialog), id_(id), widget_(widget) {}

    int id() const override { return id_; }
    void enable(bool enabled) override { widget_->setEnabled(enabled); }
    bool isEnabled() const override { return widget_->isEnabled(); }
    void show(bool visible) override { widget_->setVisible(visible); }
    // Visible as a child, whether or not its window is on screen.
    bool isVisible() const override { return !widget_->isHidden(); }
    void setFocus() override { focusTarget()->setFocus(Qt::OtherFocusReason); }
    bool hasFocus() const override {
        const QWidget* focused = widget_->window()->focusWidget();
        return focused != nullptr && (focused == widget_ || widget_->isAncestorOf(focused));
    }
    void redraw() override { widget_->update(); }

    QWidget* widget() const { return widget_; }

protected:
    virtual QWidget* focusTarget() const { return widget_; }

    void notify(ControlEvent event, int row = -1) {
        Notification notification{id_, event, row, 0};
        dialog_.handleNotification(notification);
    }

private:
    Dialog& dialog_;
    int id_;
    QWidget* widget_;
};

}  // namespace lumiscan::ui::qt
