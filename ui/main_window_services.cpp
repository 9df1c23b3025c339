#include "ui/main_window_services.h"

#include <iostream>

#include "multilang/payload/payload_catalogue.h"
#include "multilang/payload_transfer.h"

namespace lumiscan::ui {

namespace {

InstallServices installServices(SharedState& state, platform::ShareFiles& shareFiles) {
    InstallServices install;
    install.carriesLanguageFiles = PayloadCatalogue::carriesFiles();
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

MainWindowServices::MainWindowServices(platform::Services& platform)
    : stack_(platform.makeNetworkStack()),
      clock_(platform.makeClock()),
      random_(platform.makeRandomSource()),
      console_(platform.makeTraceConsole(false)),
      network_(*stack_, *clock_, *random_),
      transactions_(state_, network_, *console_),
      drives_(platform.makeDriveConnections()),
      facts_(platform.makeSystemFacts()),
      commands_(platform.makeCommandStarter()),
      browser_(platform.makeBrowserRegistry()),
      tester_(platform.makeConnectionTester()),
      reachability_(state_, *tester_, *clock_),
      shareFiles_(platform.makeShareFiles()),
      services_{state_,
                network_,
                transactions_,
                driveTable_,
                *drives_,
                *facts_,
                *clock_,
                *commands_,
                *browser_,
                reachability_,
                installServices(state_, *shareFiles_),
                platform.loadAdminCredentials(std::cerr),
                {}} {}

}  // namespace lumiscan::ui
