// SPDX-License-Identifier: MIT
#pragma once

#include <QTreeView>
#include <functional>

class QStandardItemModel;

namespace lumiscan::ui::qt {

// The widget of a report-view list. It reports every left click in its rows
// area (a row, or -1 for empty space) after the selection has followed the
// mouse; a keyboard move to another row goes to onKeySelect instead, never
// to onClick, as the click handlers of the main window rely on. The second
// click of a double click goes to onDoubleClick, not onClick: one double
// click is one click for the handlers.
class ReportListWidget final : public QTreeView {
public:
    explicit ReportListWidget(QWidget* parent);

    QStandardItemModel* rows() const { return model_; }
    std::function<void(int row)> onClick;
    std::function<void(int row)> onDoubleClick;
    std::function<void(int row)> onKeySelect;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStandardItemModel* model_;
    // Set by the second press of a double click until its release.
    bool inDoubleClick_ = false;
};

}  // namespace lumiscan::ui::qt
