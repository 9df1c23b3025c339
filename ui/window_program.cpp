// SPDX-License-Identifier: MIT
#include "ui/window_program.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/locale_codepage.h"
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
    if (const int codepage = chosenNameCodepage(std::getenv("LUMISCAN_NAME_CODEPAGE"), platform, std::cerr);
        codepage != 0) {
        windows->showEightBitTextsIn(EightBitTexts(platform.makeCodePageText(), codepage));
    }
    resources::ProgramResources programResources;
    DialogEnvironment environment(*windows, programResources, services.clock());
    environment.setDialogColors(resources::kProgramDialogColors);
    environment.setApplicationIcon(resources::kApplicationIcon);
    services.appServices().runLanguageDialog = [&environment, &services] {
        return runLanguageFlow(environment, services.appServices());
    };
    return mainLoop(environment, services.appServices());
}

int chosenNameCodepage(const char* given, platform::Services& platform, std::ostream& warnings) {
    std::optional<std::string> setting;
    std::string origin = "LUMISCAN_NAME_CODEPAGE";
    if (given != nullptr && *given != '\0') {
        setting = given;
    } else {
        const std::map<std::string, std::string> settings = platform.loadUserSettings();
        if (auto found = settings.find("name-codepage"); found != settings.end()) {
            setting = found->second;
            origin = "name-codepage in lumiscan.conf";
        }
    }
    if (setting) {
        if (const std::optional<int> codepage = codepageNumber(*setting)) {
            return *codepage;
        }
        warnings << "lumiscan: ignoring " << origin << " '" << *setting
                 << "': not a codepage number such as 950, or 0; names are shown by the locale\n";
    }
    return codepageForLocale(platform.makeSystemFacts()->textLocale());
}

int runMainDialog(DialogEnvironment& environment, AppServices& services) {
    MainDialog dialog(environment, services);
    dialog.doModal();
    return 0;
}

}  // namespace lumiscan::ui
