// SPDX-License-Identifier: MIT
// lumiscan: the utility's window, on the Linux side of the platform.

#include "platform/linux/linux_services.h"
#include "ui/window_program.h"

int main(int argc, char** argv) {
    using namespace lumiscan;
    auto platform = platform::makeLinuxServices();
    return ui::runWindowProgram(argc, argv, *platform, ui::runMainDialog);
}
