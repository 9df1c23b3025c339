#include "ui/framework/qt/report_list_widget.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace lumiscan::ui::qt {

ReportListWidget::ReportListWidget(QWidget* parent) : QTreeView(parent), model_(new QStandardItemModel(this)) {
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ReportListWidget::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    // A single-selection list of the platform drops its selection when the
    // click misses every row; the item view alone would keep it.
    if (event->button() == Qt::LeftButton && !indexAt(event->position().toPoint()).isValid()) {
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void ReportListWidget::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && onClick) {
        const QModelIndex index = indexAt(event->position().toPoint());
        onClick(index.isValid() ? index.row() : -1);
    }
}

void ReportListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click selects like a single one; the
    // release that follows reports the click.
    mousePressEvent(event);
}

}  // namespace lumiscan::ui::qt
