// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "ui/framework/window_system.h"

namespace lumiscan::ui::qt {

// The Qt Widgets window system, for code that must not see Qt itself (the
// program's start-up). It makes the application object unless one exists;
// argc must outlive it.
std::unique_ptr<WindowSystem> makeQtWindowSystem(int& argc, char** argv);

}  // namespace lumiscan::ui::qt
