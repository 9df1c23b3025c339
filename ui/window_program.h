// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "platform/services.h"
#include "ui/common/app_services.h"
#include "ui/framework/dialog_environment.h"

namespace lumiscan::ui {

// What runs once the window's world is set up; its result is the program's.
using WindowMainLoop = std::function<int(DialogEnvironment& environment, AppServices& services)>;

// The window's start-up in the order the devices and the window rely on:
// the network layer first (discovery runs as soon as the window
// initialises), then the program-wide colours and the Language button's
// flow, then `mainLoop`.
int runWindowProgram(int argc, char** argv, platform::Services& platform, const WindowMainLoop& mainLoop);

// The main dialog's modal loop, which is the program's main loop.
int runMainDialog(DialogEnvironment& environment, AppServices& services);

}  // namespace lumiscan::ui
