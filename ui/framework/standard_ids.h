// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::ui {

// Command ids the dialog manager itself sends: Enter gives kIdOk, Escape
// kIdCancel; they are also the usual ids of the OK and Cancel buttons and
// the results doModal returns for them.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Window-menu commands of the framework's own items (the values the
// platform uses, so that a dialog's test of the low bits works the same).
inline constexpr int kMinimizeCommand = 0xF020;
inline constexpr int kCloseCommand = 0xF060;

}  // namespace lumiscan::ui
