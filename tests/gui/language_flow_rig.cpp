// SPDX-License-Identifier: MIT
#include "tests/gui/language_flow_rig.h"

#include <stdexcept>

#include "base/languages.h"
#include "protocol/discovery.h"

namespace lumiscan::ui::testing {

namespace {

// A generation-independent plan of three files, enough for the dialogs:
// what the catalogue holds is tested with the catalogue.
InstallPlan planOf(int languageIndex) {
    InstallPlan plan;
    plan.codepageText = std::string(kLanguages.at(static_cast<std::size_t>(languageIndex)).codepageText);
    plan.files = {{151, "codepage." + plan.codepageText},
                  {153, "nls_cp" + plan.codepageText + ".o"},
                  {156, "unicode_map." + plan.codepageText}};
    return plan;
}

}  // namespace

LanguageFlowRig::LanguageFlowRig(int speedup)
    : gui(speedup), services{state,   layer,        transactions,      driveTable,
                             drives,  facts,        gui.clock,         commands,
                             browser, reachability, InstallServices{}, AdminCredentials{},
                             {}} {
    services.install.planFor = [this](int languageIndex, int) {
        plannedLanguages.push_back(languageIndex);
        return planOf(languageIndex);
    };
    services.install.writePayloadFile = [this](const std::string&, int, const std::string& path) {
        if (copiesToFail > 0) {
            --copiesToFail;
            return false;
        }
        written.push_back(path);
        return true;
    };

    if (!layer.startNetwork()) {
        throw std::runtime_error("the fake network did not start");
    }
    discoverDevices(layer, state.deviceList, 3, 3);
    state.selectedIp = "198.18.1.20";
    state.selectedAddress = "198.18.1.20";
    box.answers[kDiskState] = "3";
    box.answers[kCodepage] = "850";
    box.answers[kShareName] = "HDD_a";
    box.requests.clear();
}

bool drainWorkers(DialogEnvironment& environment) {
    return guiBackend().runEventsUntil([&] { return environment.workers().running() == 0; }, std::chrono::seconds(10));
}

LanguageFlowRig::~LanguageFlowRig() { drainWorkers(gui.environment); }

int LanguageFlowRig::queriesSent(std::uint8_t subCode) const {
    int count = 0;
    for (const auto& request : box.requests) {
        count += request.opcode == wire::kQuery && request.subCode == subCode ? 1 : 0;
    }
    return count;
}

std::vector<std::string> LanguageFlowRig::commandsSent() const {
    std::vector<std::string> sent;
    for (const auto& request : box.requests) {
        if (request.opcode == wire::kCommand) {
            sent.push_back(std::to_string(request.subCode) + ":" +
                           std::string(request.payload.begin(), request.payload.end()));
        }
    }
    return sent;
}

}  // namespace lumiscan::ui::testing
