// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "ui/framework/control.h"

namespace lumiscan::ui {

// A report-view list: columns with pixel widths, rows of sub-item texts.
// A mouse click anywhere in the rows area, also on empty space below the
// rows, sends ControlEvent::ListClicked after the selection has followed the
// mouse; selecting with the keyboard sends nothing. A double click sends
// ListClicked for its first click and ListDoubleClicked for its second, as
// the platform's list does, so a handler of clicks runs once.
class ListView : public Control {
public:
    virtual void setFullRowSelect(bool fullRow) = 0;
    // Left-aligned column; returns its index.
    virtual int insertColumn(int index, std::string_view header, int widthPixels) = 0;
    virtual int columnCount() const = 0;
    virtual std::string columnHeader(int index) const = 0;
    virtual int columnWidth(int index) const = 0;

    // Inserts a row with the text of sub-item 0 and returns its index
    // (an index past the end appends).
    virtual int insertRow(int index, std::string_view text) = 0;
    // A cell shows its text decoded for display (in the codepage of the
    // window system's EightBitTexts, else by displayText) and gives back
    // the very bytes it was given, which need not be UTF-8.
    virtual void setItemText(int row, int subItem, std::string_view text) = 0;
    virtual std::string itemText(int row, int subItem) const = 0;
    virtual int rowCount() const = 0;
    virtual void deleteAllRows() = 0;

    virtual bool isRowSelected(int row) const = 0;
    // The first selected row, or -1.
    virtual int selectedRow() const = 0;
    // Selects one row (-1 clears the selection) without any notification.
    virtual void selectRow(int row) = 0;

    // A mouse click as the user makes it: on a row (which becomes the
    // selected one) or, with -1, on empty space (which clears the selection);
    // then the dialog receives ControlEvent::ListClicked.
    virtual void clickRow(int row) = 0;
};

}  // namespace lumiscan::ui
