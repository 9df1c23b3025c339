// SPDX-License-Identifier: MIT
// lumiscan-window-driver.exe: the Windows window as the program runs it, driving itself
// when LUMISCAN_WINDOW_REPORT is set (ui/driver/driven_main_dialog.h), for
// the lab tests, the benchmark and the demo. Built beside the program and
// never installed, so the shipped window reads no variable of its own.

#include "platform/windows/windows_services.h"
#include "ui/driver/driven_main_dialog.h"
#include "ui/window_program.h"

int main(int argc, char** argv) {
    using namespace lumiscan;
    auto platform = platform::makeWindowsServices();
    return ui::runWindowProgram(argc, argv, *platform,
                                [](ui::DialogEnvironment& environment, ui::AppServices& services) {
                                    if (auto driven = ui::DrivenMainDialog::fromEnvironment(environment, services)) {
                                        driven->doModal();
                                        return driven->reportWritten() ? 0 : 1;
                                    }
                                    return ui::runMainDialog(environment, services);
                                });
}
