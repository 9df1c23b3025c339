// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include "ui/framework/window_system.h"

namespace lumiscan::ui::win32 {

// The native window system of Windows, for code that must not see
// windows.h itself (the program's start-up). Registers the common controls
// the templates use; the program's icon 128 and manifest come from its own
// resource script.
std::unique_ptr<WindowSystem> makeWin32WindowSystem();

}  // namespace lumiscan::ui::win32
