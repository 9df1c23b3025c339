// SPDX-License-Identifier: MIT
// lumiscan.exe: the utility's window on Windows. Start-up in the order the devices and the
// window rely on: the network layer first (discovery runs as soon as the
// window initialises), then the program-wide colours, then the main dialog,
// whose modal loop is the program's main loop.

#include <cstdlib>

#include "resources/program_colors.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "ui/driven_main_dialog.h"
#include "ui/framework/dialog_environment.h"
#include "ui/framework/win32/win32_backend.h"
#include "ui/main_dialog.h"
#include "ui/windows/windows_main_window_services.h"
#if defined(LUMISCAN_LANGUAGE_FLOW)
#include "multilang/language_dialog_flow.h"
#endif

int main() {
    using namespace lumiscan;

    ui::WindowsMainWindowServices services;
    // Nothing but a sockets library that refuses to start keeps the window
    // from opening: without a usable interface the list simply stays empty;
    // with the protocol's port taken it does too, and the window says why.
    if (!services.network().startNetwork()) {
        return 1;
    }
    services.appServices().networkWarning = services.portInUseWarning();

    std::unique_ptr<ui::WindowSystem> windows = ui::win32::makeWin32WindowSystem();
    resources::ProgramResources programResources;
    ui::DialogEnvironment environment(*windows, programResources, services.clock());
    environment.setDialogColors(resources::kProgramDialogColors);
    environment.setApplicationIcon(resources::kApplicationIcon);
#if defined(LUMISCAN_LANGUAGE_FLOW)
    services.appServices().runLanguageDialog = [&environment, &services] {
        return runLanguageFlow(environment, services.appServices());
    };
#endif

    if (auto driven = ui::DrivenMainDialog::fromEnvironment(environment, services.appServices())) {
        driven->doModal();
        return driven->reportWritten() ? 0 : 1;
    }
    ui::MainDialog dialog(environment, services.appServices());
    dialog.doModal();
    return 0;
}
