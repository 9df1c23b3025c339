// SPDX-License-Identifier: MIT
#include "ui/framework/win32/win32_controls.h"

#include <commctrl.h>

#include <algorithm>

namespace lumiscan::ui::win32 {
namespace {

// The native limit of an edit nobody has limited.
constexpr int kDefaultEditLimit = 30000;

std::wstring windowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, wide.data(), length + 1);
    wide.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return wide;
}

}  // namespace

// --- PushButton ------------------------------------------------------------

void Win32PushButton::click() {
    if (isEnabled()) {
        notify(ControlEvent::ButtonClicked);
    }
}

void Win32PushButton::onCommand(int code) {
    if (code == BN_CLICKED) {
        notify(ControlEvent::ButtonClicked);
    }
}

// --- Edit --------------------------------------------------------------------

Win32Edit::Win32Edit(Dialog& dialog, int id, HWND hwnd) : Win32Control(dialog, id, hwnd), limit_(kDefaultEditLimit) {
    accepted_ = Win32Control::text();
}

void Win32Edit::setText(std::string_view text) {
    settingText_ = true;
    Win32Control::setText(text);
    settingText_ = false;
    accepted_ = Win32Control::text();
}

void Win32Edit::setLimitText(int maxBytes) {
    limit_ = maxBytes > 0 ? maxBytes : kDefaultEditLimit;
    // A UTF-16 unit is at least one byte of UTF-8, so the native limit in
    // units never refuses what the byte limit allows.
    SendMessageW(hwnd(), EM_LIMITTEXT, static_cast<WPARAM>(limit_), 0);
}

bool Win32Edit::isPassword() const { return (GetWindowLongW(hwnd(), GWL_STYLE) & ES_PASSWORD) != 0; }

void Win32Edit::onCommand(int code) {
    if (code != EN_CHANGE || settingText_) {
        return;
    }
    const std::string now = Win32Control::text();
    if (static_cast<int>(now.size()) > limit_ && now.size() > accepted_.size()) {
        // Typed or pasted past the limit: as if the keys had been refused.
        DWORD start = 0;
        SendMessageW(hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        settingText_ = true;
        SetWindowTextW(hwnd(), widen(accepted_).c_str());
        settingText_ = false;
        const auto caret = static_cast<LPARAM>(std::min<std::size_t>(start, widen(accepted_).size()));
        SendMessageW(hwnd(), EM_SETSEL, static_cast<WPARAM>(caret), caret);
        MessageBeep(MB_OK);
        return;
    }
    accepted_ = now;
    notify(ControlEvent::TextChanged);
}

// --- ComboBox ------------------------------------------------------------------

std::string Win32ComboBox::text() const { return itemText(selectedIndex()); }

void Win32ComboBox::setText(std::string_view text) {
    // A drop-down list has no text of its own: it selects the matching item.
    setSelectedIndex(findExact(text));
}

bool Win32ComboBox::isSorted() const { return (GetWindowLongW(hwnd(), GWL_STYLE) & CBS_SORT) != 0; }

int Win32ComboBox::addItem(std::string_view text) {
    const std::wstring item = shownText(text);
    const LRESULT at = SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    if (at >= 0) {
        items_.insert(items_.begin() + std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(items_.size())),
                      std::string(text));
    }
    return static_cast<int>(at);
}

void Win32ComboBox::removeItem(int index) {
    if (SendMessageW(hwnd(), CB_DELETESTRING, static_cast<WPARAM>(index), 0) != CB_ERR &&
        static_cast<std::size_t>(index) < items_.size()) {
        items_.erase(items_.begin() + index);
    }
}

void Win32ComboBox::clear() {
    SendMessageW(hwnd(), CB_RESETCONTENT, 0, 0);
    items_.clear();
}

int Win32ComboBox::count() const { return static_cast<int>(SendMessageW(hwnd(), CB_GETCOUNT, 0, 0)); }

std::string Win32ComboBox::itemText(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < items_.size() ? items_[static_cast<std::size_t>(index)]
                                                                         : std::string();
}

int Win32ComboBox::findExact(std::string_view text) const {
    // The whole text, letter case ignored by the ordinal rule (not the
    // locale's, which CB_FINDSTRINGEXACT would use).
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (sameTextIgnoringCase(items_[i], text)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int Win32ComboBox::selectedIndex() const { return static_cast<int>(SendMessageW(hwnd(), CB_GETCURSEL, 0, 0)); }

void Win32ComboBox::setSelectedIndex(int index) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so nothing reaches the dialog.
    SendMessageW(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(index >= 0 && index < count() ? index : -1), 0);
}

void Win32ComboBox::chooseItem(int index) {
    if (index < 0 || index >= count()) {
        return;
    }
    setSelectedIndex(index);
    notify(ControlEvent::SelectionChanged);
}

void Win32ComboBox::onCommand(int code) {
    // Only the user's own choice sends CBN_SELCHANGE.
    if (code == CBN_SELCHANGE) {
        notify(ControlEvent::SelectionChanged);
    }
}

// --- ListView --------------------------------------------------------------------

void Win32ListView::setFullRowSelect(bool fullRow) {
    SendMessageW(hwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, fullRow ? LVS_EX_FULLROWSELECT : 0);
}

namespace {
int dotsPerInch(HWND window) {
    HDC dc = GetDC(window);
    const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc != nullptr) {
        ReleaseDC(window, dc);
    }
    return dpi > 0 ? dpi : 96;
}
}  // namespace

int Win32ListView::insertColumn(int index, std::string_view header, int widthPixels) {
    const int columns = columnCount();
    const int at = (index < 0 || index > columns) ? columns : index;
    std::wstring text = shownText(header);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    // The widths are the layout's pixels at 96 dots an inch; the program
    // is DPI-aware, so at 144 (150 %) the font is half as large again and
    // the columns must be too.
    column.cx = MulDiv(widthPixels, dotsPerInch(hwnd()), 96);
    column.pszText = text.data();
    column.iSubItem = at;
    const int made = static_cast<int>(
        SendMessageW(hwnd(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column)));
    if (made >= 0) {
        for (auto& row : cells_) {
            row.insert(row.begin() + std::min<std::ptrdiff_t>(made, static_cast<std::ptrdiff_t>(row.size())),
                       std::string());
        }
    }
    return made;
}

int Win32ListView::columnCount() const {
    auto header = reinterpret_cast<HWND>(SendMessageW(hwnd(), LVM_GETHEADER, 0, 0));
    return header != nullptr ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

std::string Win32ListView::columnHeader(int index) const {
    wchar_t buffer[260] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = buffer;
    column.cchTextMax = 260;
    if (SendMessageW(hwnd(), LVM_GETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)) == FALSE) {
        return {};
    }
    return narrow(buffer);
}

int Win32ListView::columnWidth(int index) const {
    return static_cast<int>(SendMessageW(hwnd(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index), 0));
}

int Win32ListView::insertRow(int index, std::string_view text) {
    const int rows = rowCount();
    const int at = (index < 0 || index > rows) ? rows : index;
    std::wstring shown = shownText(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = at;
    item.pszText = shown.data();
    const int made = static_cast<int>(SendMessageW(hwnd(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (made >= 0) {
        std::vector<std::string> row(static_cast<std::size_t>(std::max(1, columnCount())));
        row[0] = std::string(text);
        cells_.insert(cells_.begin() + std::min<std::ptrdiff_t>(made, static_cast<std::ptrdiff_t>(cells_.size())),
                      std::move(row));
    }
    return made;
}

void Win32ListView::setItemText(int row, int subItem, std::string_view text) {
    if (row < 0 || row >= rowCount() || subItem < 0 || subItem >= std::max(1, columnCount())) {
        return;
    }
    std::wstring shown = shownText(text);
    LVITEMW item{};
    item.iSubItem = subItem;
    item.pszText = shown.data();
    SendMessageW(hwnd(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    auto& cells = cells_[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(subItem) >= cells.size()) {
        cells.resize(static_cast<std::size_t>(subItem) + 1);
    }
    cells[static_cast<std::size_t>(subItem)] = std::string(text);
}

std::string Win32ListView::itemText(int row, int subItem) const {
    if (row < 0 || static_cast<std::size_t>(row) >= cells_.size() || subItem < 0) {
        return {};
    }
    const auto& cells = cells_[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(subItem) < cells.size() ? cells[static_cast<std::size_t>(subItem)] : std::string();
}

int Win32ListView::rowCount() const { return static_cast<int>(SendMessageW(hwnd(), LVM_GETITEMCOUNT, 0, 0)); }

void Win32ListView::deleteAllRows() {
    SendMessageW(hwnd(), LVM_DELETEALLITEMS, 0, 0);
    cells_.clear();
}

bool Win32ListView::isRowSelected(int row) const {
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    return (SendMessageW(hwnd(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

int Win32ListView::selectedRow() const {
    return static_cast<int>(SendMessageW(hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

namespace {
constexpr UINT_PTR kKeyWatchId = 0x4C56;
}  // namespace

Win32ListView::Win32ListView(Dialog& dialog, int id, HWND hwnd) : Win32Control(dialog, id, hwnd) {
    SetWindowSubclass(hwnd, &Win32ListView::watchKeys, kKeyWatchId, reinterpret_cast<DWORD_PTR>(this));
}

Win32ListView::~Win32ListView() { RemoveWindowSubclass(hwnd(), &Win32ListView::watchKeys, kKeyWatchId); }

LRESULT CALLBACK Win32ListView::watchKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
    if (message != WM_KEYDOWN) {
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    auto* list = reinterpret_cast<Win32ListView*>(self);
    const int before = list->selectedRow();
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    const int after = list->selectedRow();
    if (after >= 0 && after != before) {
        list->notify(ControlEvent::ListKeySelected, after);
    }
    return result;
}

void Win32ListView::selectRow(int row) {
    LVITEMW clearAll{};
    clearAll.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    clearAll.state = 0;
    SendMessageW(hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clearAll));
    if (row < 0 || row >= rowCount()) {
        return;
    }
    LVITEMW select{};
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&select));
}

void Win32ListView::clickRow(int row) {
    selectRow(row);
    notify(ControlEvent::ListClicked, row < 0 || row >= rowCount() ? -1 : row);
}

void Win32ListView::onNotify(const NMHDR& header) {
    // The native list has moved the selection already; a click on empty
    // space comes with item -1 and has cleared it.
    if (header.code == NM_CLICK) {
        const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
        notify(ControlEvent::ListClicked, activate.iItem);
    } else if (header.code == NM_DBLCLK) {
        const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
        notify(ControlEvent::ListDoubleClicked, activate.iItem);
    }
}

// --- IpAddressControl -------------------------------------------------------------

std::array<HWND, 4> Win32IpAddressControl::fieldEdits() const {
    std::vector<std::pair<LONG, HWND>> found;
    for (HWND child = GetWindow(hwnd(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        found.emplace_back(rect.left, child);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::array<HWND, 4> fields{};
    for (std::size_t i = 0; i < fields.size() && i < found.size(); ++i) {
        fields[i] = found[i].second;
    }
    return fields;
}

std::string Win32IpAddressControl::text() const {
    std::string dotted;
    const auto edits = fieldEdits();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        if (i != 0) {
            dotted += '.';
        }
        if (edits[i] != nullptr) {
            dotted += narrow(windowText(edits[i]));
        }
    }
    return dotted;
}

void Win32IpAddressControl::setText(std::string_view text) {
    const auto edits = fieldEdits();
    std::size_t start = 0;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        std::string part;
        if (start <= text.size()) {
            const std::size_t dot = text.find('.', start);
            part =
                std::string(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
            start = dot == std::string_view::npos ? text.size() + 1 : dot + 1;
        }
        std::wstring field;
        try {
            std::size_t used = 0;
            const int value = std::stoi(part, &used);
            field = std::to_wstring(std::clamp(value, 0, 255));
        } catch (const std::exception&) {}
        if (edits[i] != nullptr) {
            SetWindowTextW(edits[i], field.c_str());
        }
    }
}

IpAddressControl::Fields Win32IpAddressControl::fields() const {
    Fields fields{};
    const auto edits = fieldEdits();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        if (edits[i] == nullptr) {
            continue;
        }
        const std::wstring field = windowText(edits[i]);
        if (field.empty()) {
            continue;
        }
        try {
            fields[i] = static_cast<std::uint8_t>(std::clamp(std::stoi(field), 0, 255));
        } catch (const std::exception&) {}
    }
    return fields;
}

void Win32IpAddressControl::setOctets(const Octets& octets) {
    SendMessageW(hwnd(), IPM_SETADDRESS, 0,
                 static_cast<LPARAM>(MAKEIPADDRESS(octets[0], octets[1], octets[2], octets[3])));
}

void Win32IpAddressControl::clear() { SendMessageW(hwnd(), IPM_CLEARADDRESS, 0, 0); }

void Win32IpAddressControl::focusField(int index) {
    if (index >= 0 && index < 4) {
        SendMessageW(hwnd(), IPM_SETFOCUS, static_cast<WPARAM>(index), 0);
    }
}

HWND Win32IpAddressControl::focusTarget() const {
    const HWND first = fieldEdits()[0];
    return first != nullptr ? first : hwnd();
}

// --- ProgressBar ------------------------------------------------------------------

Win32ProgressBar::Win32ProgressBar(Dialog& dialog, int id, HWND hwnd) : Win32Control(dialog, id, hwnd) {
    SendMessageW(hwnd, PBM_SETRANGE32, 0, 100);
    SendMessageW(hwnd, PBM_SETPOS, 0, 0);
}

void Win32ProgressBar::setRange(int low, int high) {
    const int was = position();
    SendMessageW(hwnd(), PBM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(std::max(low, high)));
    setPosition(was);
}

int Win32ProgressBar::rangeLow() const { return static_cast<int>(SendMessageW(hwnd(), PBM_GETRANGE, TRUE, 0)); }

int Win32ProgressBar::rangeHigh() const { return static_cast<int>(SendMessageW(hwnd(), PBM_GETRANGE, FALSE, 0)); }

void Win32ProgressBar::stepIt() {
    const int low = rangeLow();
    const int high = rangeHigh();
    int next = position() + step_;
    if (next > high) {
        const int span = high - low + 1;
        next = low + (next - high - 1) % span;
    } else if (next < low) {
        next = high;
    }
    SendMessageW(hwnd(), PBM_SETPOS, static_cast<WPARAM>(next), 0);
}

void Win32ProgressBar::setPosition(int position) {
    SendMessageW(hwnd(), PBM_SETPOS, static_cast<WPARAM>(std::clamp(position, rangeLow(), rangeHigh())), 0);
}

int Win32ProgressBar::position() const { return static_cast<int>(SendMessageW(hwnd(), PBM_GETPOS, 0, 0)); }

}  // namespace lumiscan::ui::win32
