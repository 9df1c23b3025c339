// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <iosfwd>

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

// The codepage the window draws the boxes' 8-bit names in: `given` (the
// LUMISCAN_NAME_CODEPAGE of the environment) when set, else name-codepage of
// the user's settings, else the one of the user's locale (none on Windows,
// which keeps its ANSI codepage). 0 leaves the window system's own rule. A
// setting that is no codepage number is named on `warnings` and passed over.
int chosenNameCodepage(const char* given, platform::Services& platform, std::ostream& warnings);

// The main dialog's modal loop, which is the program's main loop.
int runMainDialog(DialogEnvironment& environment, AppServices& services);

}  // namespace lumiscan::ui
