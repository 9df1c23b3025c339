// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>

class QWidget;
class QWindow;

namespace lumiscan::ui::qt {

// Turns the window system's requests to draw a dialog anew (exposed, shown,
// restored from the task bar, activated) into one call of the dialog's
// paint-time refresh. Paint events are not watched: they also come from
// the program's own updates, and a refresh that refills a list would then
// ask for the next one without end. Requests that arrive together make one
// refresh, run from the event loop.
class PaintRefreshWatcher final : public QObject {
public:
    PaintRefreshWatcher(QWidget* window, std::function<void()> refresh);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void watchHandle();

    QWidget* window_;
    QWindow* watchedHandle_ = nullptr;
    std::function<void()> refresh_;
    bool pending_ = false;
    bool exposed_ = false;
};

}  // namespace lumiscan::ui::qt
