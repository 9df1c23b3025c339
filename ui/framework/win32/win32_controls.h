// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <string>
#include <vector>

#include "ui/framework/win32/win32_control.h"

namespace lumiscan::ui::win32 {

class Win32PushButton final : public Win32Control<PushButton> {
public:
    using Win32Control::Win32Control;
    void click() override;
    void onCommand(int code) override;
};

// Labels, group boxes and icons.
class Win32StaticText final : public Win32Control<StaticText> {
public:
    using Win32Control::Win32Control;
};

// An edit whose limit counts the bytes of the UTF-8 text, not the UTF-16
// units the native limit counts: a change that goes past it is taken back.
// Text set by the program sends no TextChanged (the native control would
// send EN_CHANGE for it too).
class Win32Edit final : public Win32Control<Edit> {
public:
    Win32Edit(Dialog& dialog, int id, HWND hwnd);
    void setText(std::string_view text) override;
    void setLimitText(int maxBytes) override;
    int limitText() const override { return limit_; }
    bool isPassword() const override;
    void onCommand(int code) override;

private:
    int limit_;
    bool settingText_ = false;
    std::string accepted_;
};

// Like the list below, the combo gives back the bytes each item was given,
// not the display decoding it shows (a drive item names a box's share).
class Win32ComboBox final : public Win32Control<ComboBox> {
public:
    using Win32Control::Win32Control;
    std::string text() const override;
    void setText(std::string_view text) override;
    bool isSorted() const override;
    int addItem(std::string_view text) override;
    void removeItem(int index) override;
    void clear() override;
    int count() const override;
    std::string itemText(int index) const override;
    int findExact(std::string_view text) const override;
    int selectedIndex() const override;
    void setSelectedIndex(int index) override;
    void chooseItem(int index) override;
    void onCommand(int code) override;

private:
    std::vector<std::string> items_;
};

// The native report list shows each cell's display decoding; the bytes it
// was given are kept beside it, because rows are matched by them and a name
// in a box's own codepage must come back unchanged.
class Win32ListView final : public Win32Control<ListView> {
public:
    Win32ListView(Dialog& dialog, int id, HWND hwnd);
    ~Win32ListView() override;
    Win32ListView(const Win32ListView&) = delete;
    Win32ListView& operator=(const Win32ListView&) = delete;
    std::string text() const override { return {}; }
    void setText(std::string_view) override {}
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
    void onNotify(const NMHDR& header) override;

private:
    // Sees each key the list handles, to tell a move of the selection by the
    // keyboard (ListKeySelected) from a click's.
    static LRESULT CALLBACK watchKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR self);

    std::vector<std::vector<std::string>> cells_;
};

// SysIPAddress32: four child edits that all carry id 1, so they are told
// apart by their position, first field leftmost.
class Win32IpAddressControl final : public Win32Control<IpAddressControl> {
public:
    using Win32Control::Win32Control;
    std::string text() const override;
    void setText(std::string_view text) override;
    Fields fields() const override;
    void setOctets(const Octets& octets) override;
    void clear() override;
    void focusField(int index) override;

protected:
    HWND focusTarget() const override;

private:
    std::array<HWND, 4> fieldEdits() const;
};

// The framework's stepping (past the top it starts over from the bottom)
// is done here and the bar only told the position.
class Win32ProgressBar final : public Win32Control<ProgressBar> {
public:
    Win32ProgressBar(Dialog& dialog, int id, HWND hwnd);
    std::string text() const override { return {}; }
    void setText(std::string_view) override {}
    void setRange(int low, int high) override;
    int rangeLow() const override;
    int rangeHigh() const override;
    void setStep(int step) override { step_ = step; }
    void stepIt() override;
    void setPosition(int position) override;
    int position() const override;

private:
    int step_ = 10;
};

}  // namespace lumiscan::ui::win32
