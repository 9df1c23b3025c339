// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace lumiscan::ui::testing {

// The mouse as a control receives it, at a point of its client area (a
// second press for a double click). Sent rather than posted: a button or a
// list acts on the press and the release themselves, and Wine's list runs
// no drag-detection loop.
inline void mouseClick(HWND control, POINT at, bool doubleClick) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageW(control, WM_LBUTTONUP, 0, where);
    if (doubleClick) {
        SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
        SendMessageW(control, WM_LBUTTONUP, 0, where);
    }
}

}  // namespace lumiscan::ui::testing
