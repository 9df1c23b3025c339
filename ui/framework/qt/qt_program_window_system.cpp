// SPDX-License-Identifier: MIT
#include "ui/framework/program_window_system.h"

#include "ui/framework/qt/qt_backend.h"

namespace lumiscan::ui {

std::unique_ptr<WindowSystem> makeProgramWindowSystem(int& argc, char** argv) {
    return qt::makeQtWindowSystem(argc, argv);
}

}  // namespace lumiscan::ui
