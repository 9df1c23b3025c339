// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_list_view.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include "ui/framework/qt/qt_text.h"

namespace lumiscan::ui::qt {

namespace {

// A cell keeps the bytes it was given: rows are matched and names are handed
// on by them, and a name in a box's own codepage must come back unchanged,
// not as what its display decoding made of it.
constexpr int kBytesRole = Qt::UserRole + 1;

QStandardItem* makeCell(std::string_view text) {
    auto* cell = new QStandardItem(toQString(text));
    cell->setData(QByteArray(text.data(), static_cast<qsizetype>(text.size())), kBytesRole);
    cell->setEditable(false);
    return cell;
}

}  // namespace

QtListView::QtListView(Dialog& dialog, int id, ReportListWidget* list) : QtControl(dialog, id, list), list_(list) {
    list_->onClick = [this](int row) { notify(ControlEvent::ListClicked, row); };
    list_->onDoubleClick = [this](int row) { notify(ControlEvent::ListDoubleClicked, row); };
    list_->onKeySelect = [this](int row) { notify(ControlEvent::ListKeySelected, row); };
}

std::string QtListView::text() const { return {}; }

void QtListView::setText(std::string_view) {}

void QtListView::setFullRowSelect(bool fullRow) {
    list_->setSelectionBehavior(fullRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

int QtListView::insertColumn(int index, std::string_view header, int widthPixels) {
    QStandardItemModel* model = list_->rows();
    const int at = (index < 0 || index > model->columnCount()) ? model->columnCount() : index;
    model->insertColumn(at);
    auto* headerItem = new QStandardItem(toQString(header));
    headerItem->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    model->setHorizontalHeaderItem(at, headerItem);
    list_->header()->resizeSection(at, widthPixels);
    return at;
}

int QtListView::columnCount() const { return list_->rows()->columnCount(); }

std::string QtListView::columnHeader(int index) const {
    const QStandardItem* item = list_->rows()->horizontalHeaderItem(index);
    return item != nullptr ? toStdString(item->text()) : std::string();
}

int QtListView::columnWidth(int index) const { return list_->header()->sectionSize(index); }

int QtListView::insertRow(int index, std::string_view text) {
    QStandardItemModel* model = list_->rows();
    const int at = (index < 0 || index > model->rowCount()) ? model->rowCount() : index;
    QList<QStandardItem*> cells;
    for (int column = 0; column < std::max(1, model->columnCount()); ++column) {
        cells.append(makeCell(column == 0 ? text : std::string_view()));
    }
    model->insertRow(at, cells);
    return at;
}

void QtListView::setItemText(int row, int subItem, std::string_view text) {
    QStandardItemModel* model = list_->rows();
    if (row < 0 || row >= model->rowCount() || subItem < 0 || subItem >= std::max(1, model->columnCount())) {
        return;
    }
    if (QStandardItem* cell = model->item(row, subItem)) {
        cell->setText(toQString(text));
        cell->setData(QByteArray(text.data(), static_cast<qsizetype>(text.size())), kBytesRole);
    } else {
        model->setItem(row, subItem, makeCell(text));
    }
}

std::string QtListView::itemText(int row, int subItem) const {
    const QStandardItem* cell = list_->rows()->item(row, subItem);
    return cell != nullptr ? cell->data(kBytesRole).toByteArray().toStdString() : std::string();
}

int QtListView::rowCount() const { return list_->rows()->rowCount(); }

void QtListView::deleteAllRows() { list_->rows()->removeRows(0, list_->rows()->rowCount()); }

bool QtListView::isRowSelected(int row) const {
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    const QItemSelectionModel* selection = list_->selectionModel();
    return selection->isSelected(list_->rows()->index(row, 0));
}

int QtListView::selectedRow() const {
    for (int row = 0; row < rowCount(); ++row) {
        if (isRowSelected(row)) {
            return row;
        }
    }
    return -1;
}

void QtListView::selectRow(int row) {
    QItemSelectionModel* selection = list_->selectionModel();
    if (row < 0 || row >= rowCount()) {
        selection->clearSelection();
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = list_->rows()->index(row, 0);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void QtListView::clickRow(int row) {
    selectRow(row);
    notify(ControlEvent::ListClicked, row < 0 || row >= rowCount() ? -1 : row);
}

}  // namespace lumiscan::ui::qt
