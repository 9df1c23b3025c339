// SPDX-License-Identifier: MIT
#include "ui/framework/program_window_system.h"

#include "ui/framework/win32/win32_backend.h"

namespace lumiscan::ui {

// The native window system takes its arguments from the process itself.
std::unique_ptr<WindowSystem> makeProgramWindowSystem(int& /*argc*/, char** /*argv*/) {
    return win32::makeWin32WindowSystem();
}

}  // namespace lumiscan::ui
