// SPDX-License-Identifier: MIT
#include "ui/windows/windows_main_window_services.h"

#include <iostream>
#include <string>

#include "multilang/payload/payload_catalogue.h"
#include "multilang/payload_transfer.h"
#include "platform/windows/windows_admin_settings.h"
#include "protocol/wire_format.h"

namespace lumiscan::ui {

namespace {

InstallServices installServices(SharedState& state, platform::ShareFiles& shareFiles) {
    InstallServices install;
    install.planFor = [](int languageIndex, int generation) {
        InstallPlan plan;
        for (const auto& entry : PayloadCatalogue::installList(languageIndex, generation)) {
            plan.files.push_back({entry.resourceId, std::string(entry.fileName)});
        }
        plan.codepageText = std::string(PayloadCatalogue::codepageText(languageIndex));
        return plan;
    };
    install.writePayloadFile = [&state, &shareFiles](const std::string& type, int id, const std::string& path) {
        return WritePayloadFile(PayloadCatalogue::embedded(), shareFiles, type, static_cast<unsigned>(id), path,
                                state.copyFailed);
    };
    return install;
}

}  // namespace

WindowsMainWindowServices::WindowsMainWindowServices()
    : network_(stack_, clock_, random_),
      transactions_(state_, network_, console_),
      drives_(platform::WindowsDriveConnections::forCurrentUser()),
      reachability_(state_, tester_, clock_),
      services_{state_,
                network_,
                transactions_,
                driveTable_,
                *drives_,
                facts_,
                clock_,
                commands_,
                browser_,
                reachability_,
                installServices(state_, shareFiles_),
                platform::loadAdminCredentials(std::cerr),
                {}} {}

std::string WindowsMainWindowServices::portInUseWarning() const {
    if (network_.receivingEntries() != 0 || stack_.portConflicts().empty()) {
        return {};
    }
    return "port " + std::to_string(wire::kPort) + " is in use by another program; close it and try again";
}

}  // namespace lumiscan::ui
