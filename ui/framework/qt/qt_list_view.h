// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/list_view.h"
#include "ui/framework/qt/qt_control.h"
#include "ui/framework/qt/report_list_widget.h"

namespace lumiscan::ui::qt {

class QtListView final : public QtControl<ListView> {
public:
    QtListView(Dialog& dialog, int id, ReportListWidget* list);

    std::string text() const override;
    void setText(std::string_view text) override;

    void setFullRowSelect(bool fullRow) override;
    int insertColumn(int index, std::string_view header, int widthPixels) override;
    int columnCount() const override;
    std::string columnHeader(int index) const override;
    int columnWidth(int index) const override;

    int insertRow(int index, std::string_view text) override;
    void setItemText(int row, int subItem, std::string_view text) override;
    std::string itemText(int row, int subItem) const override;
    int rowCount() const override;
    void deleteAllRows() override;

    bool isRowSelected(int row) const override;
    int selectedRow() const override;
    void selectRow(int row) override;
    void clickRow(int row) override;

private:
    ReportListWidget* list_;
};

}  // namespace lumiscan::ui::qt
