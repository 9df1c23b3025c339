// SPDX-License-Identifier: MIT
#include "ui/window_program.h"

#include <memory>

#include "ui/framework/program_window_system.h"
#include "ui/language/language_dialog_flow.h"
#include "ui/main_dialog.h"
#include "ui/main_window_services.h"
#include "ui/resources/program_colors.h"
#include "ui/resources/program_resources.h"
#include "ui/resources/resource_ids.h"

namespace lumiscan::ui {

int runWindowProgram(int argc, char** argv, platform::Services& platform, const WindowMainLoop& mainLoop) {
    MainWindowServices services(platform);
    // Nothing but a sockets library that refuses to start keeps the window
    // from opening: without a usable interface the list simply stays empty;
    // with the protocol's port taken it does too, and the window says why.
    if (!services.network().startNetwork()) {
        return 1;
    }
    services.appServices().networkWarning = services.portInUseWarning();

    std::unique_ptr<WindowSystem> windows = makeProgramWindowSystem(argc, argv);
    resources::ProgramResources programResources;
    DialogEnvironment environment(*windows, programResources, services.clock());
    environment.setDialogColors(resources::kProgramDialogColors);
    environment.setApplicationIcon(resources::kApplicationIcon);
    services.appServices().runLanguageDialog = [&environment, &services] {
        return runLanguageFlow(environment, services.appServices());
    };
    return mainLoop(environment, services.appServices());
}

int runMainDialog(DialogEnvironment& environment, AppServices& services) {
    MainDialog dialog(environment, services);
    dialog.doModal();
    return 0;
}

}  // namespace lumiscan::ui
