// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace lumiscan::ui::testing {

// What a native list holds in a cell, read from the list itself rather than
// from the framework's side, so a test sees what the user sees.
inline std::wstring nativeCellText(HWND list, int row, int column) {
    wchar_t text[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

}  // namespace lumiscan::ui::testing
