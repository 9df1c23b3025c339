// SPDX-License-Identifier: MIT
// lumiscan.exe: the utility's window on Windows, on the Windows side of the
// platform and the native window system (which the window's library takes
// on this system).
#include "platform/windows/windows_services.h"
#include "ui/window_program.h"

int main(int argc, char** argv) {
    using namespace lumiscan;
    auto platform = platform::makeWindowsServices();
    return ui::runWindowProgram(argc, argv, *platform, ui::runMainDialog);
}
