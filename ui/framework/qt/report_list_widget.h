#pragma once

#include <QTreeView>
#include <functional>

class QStandardItemModel;

namespace lumiscan::ui::qt {

// The widget of a report-view list. It reports every left click in its rows
// area (a row, or -1 for empty space) after the selection has followed the
// mouse, and nothing for keyboard moves, as the handlers of the main window
// rely on.
class ReportListWidget final : public QTreeView {
public:
    explicit ReportListWidget(QWidget* parent);

    QStandardItemModel* rows() const { return model_; }
    std::function<void(int row)> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QStandardItemModel* model_;
};

}  // namespace lumiscan::ui::qt
