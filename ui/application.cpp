// lumiscan: the utility's window. Start-up in the order the devices and the
// window rely on: the network layer first (discovery runs as soon as the
// window initialises), then the program-wide colours, then the main dialog,
// whose modal loop is the program's main loop.

#include <cstdlib>

#include "ui/resources/program_colors.h"
#include "ui/resources/program_resources.h"
#include "ui/resources/resource_ids.h"
#include "ui/driver/driven_main_dialog.h"
#include "ui/framework/dialog_environment.h"
#include "ui/framework/qt/qt_backend.h"
#include "ui/main_dialog.h"
#include "ui/main_window_services.h"
#if defined(LUMISCAN_LANGUAGE_FLOW)
#include "ui/language/language_dialog_flow.h"
#endif

int main(int argc, char** argv) {
    using namespace lumiscan;

    ui::MainWindowServices services;
    // Nothing but a sockets library that refuses to start keeps the window
    // from opening: without a usable interface, or with the protocol's port
    // taken, the list simply stays empty.
    if (!services.network().startNetwork()) {
        return 1;
    }

    std::unique_ptr<ui::WindowSystem> windows = ui::qt::makeQtWindowSystem(argc, argv);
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
