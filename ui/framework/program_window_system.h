// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

#include "ui/framework/window_system.h"

namespace lumiscan::ui {

// The window system of the backend the program is built with: Qt on Linux
// (qt/), the native one on Windows (win32/). Each backend library defines
// it, so start-up code names no backend. argc must outlive it.
std::unique_ptr<WindowSystem> makeProgramWindowSystem(int& argc, char** argv);

}  // namespace lumiscan::ui
