// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace lumiscan::ui::qt {

// Notes when one of the program's own popups (a combo box's list, a context
// menu, a tooltip) goes away. The window under it is then exposed again by
// the window system, but that is no reason for a dialog's paint-time
// refresh: on the platform the layouts come from, such popups leave the
// window beneath untouched, and a refresh there would undo the combo box
// choice the user has just made.
class PopupCloseTracker final : public QObject {
public:
    explicit PopupCloseTracker(QObject* parent);

    bool popupClosedRecently() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer sinceLastClose_;
};

// The one tracker of the application, installed by the window system.
PopupCloseTracker* popupCloseTracker();
void installPopupCloseTracker(QObject* application);

}  // namespace lumiscan::ui::qt
