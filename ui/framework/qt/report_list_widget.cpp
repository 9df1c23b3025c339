// SPDX-License-Identifier: MIT
#include "ui/framework/qt/report_list_widget.h"

#include <QHeaderView>
#include <QKeyEvent>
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
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    if (inDoubleClick_) {
        inDoubleClick_ = false;
        if (onDoubleClick) {
            onDoubleClick(row);
        }
        return;
    }
    if (onClick) {
        onClick(row);
    }
}

void ReportListWidget::keyPressEvent(QKeyEvent* event) {
    const QModelIndex before = currentIndex();
    const bool wasSelected = before.isValid() && selectionModel()->isRowSelected(before.row(), QModelIndex());
    QTreeView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    if (!after.isValid() || !selectionModel()->isRowSelected(after.row(), QModelIndex())) {
        return;
    }
    if ((after.row() != before.row() || !wasSelected) && onKeySelect) {
        onKeySelect(after.row());
    }
}

void ReportListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click as this event alone.
    // It selects like a single press; the release that follows reports the
    // double click, the first click having been reported already.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        inDoubleClick_ = true;
    }
}

}  // namespace lumiscan::ui::qt
