// SPDX-License-Identifier: MIT
#include "multilang/language_prechecks.h"

#include "base/languages.h"

namespace lumiscan {

namespace {
constexpr int kTries = 10;
constexpr std::chrono::milliseconds kTryPause{1000};
}  // namespace

DiskState diskStateOf(std::string_view answer) {
    const int value = answerNumber(answer);
    if (value < static_cast<int>(DiskState::NoDrive) || value > static_cast<int>(DiskState::AlreadyEnabled))
        return DiskState::NotSupported;
    return static_cast<DiskState>(value);
}

PrecheckOutcome runLanguagePrechecks(const SharedState& state, LanguageFlowState& flow,
                                     DeviceTransactions& transactions, platform::Clock& clock, LanguageFlowUi& ui) {
    PrecheckOutcome outcome;
    for (int i = 0; i < kTries; ++i) {
        const DiskStateText answer = transactions.diskStateQuery().value_or(DiskStateText{});
        ++outcome.diskQueries;
        clock.sleepFor(kTryPause);
        outcome.disk = diskStateOf(answer.view());
        if (outcome.disk != DiskState::NotSupported) break;
    }

    const std::string_view noCaption;  // the program's own name
    switch (outcome.disk) {
        case DiskState::NoDrive:
            ui.showMessage(
                "No hard drives were detected.\nPlease verify that the hard drives are properly connected before "
                "continuing.",
                noCaption, MessageIcon::None);
            break;
        case DiskState::NotFormatted:
            ui.showMessage("Please format hard drive.", noCaption, MessageIcon::None);
            ui.startCommand("explorer http://" + state.selectedAddress.str());
            break;
        case DiskState::Ready: break;
        case DiskState::AlreadyEnabled:
            ui.showMessage("Unicode language support is already enabled on this device", noCaption, MessageIcon::None);
            break;
        case DiskState::NotSupported:
            ui.showMessage("Multi-language options are not supported on this device.", noCaption, MessageIcon::None);
    }
    if (outcome.disk != DiskState::Ready) {
        flow.outcome = -1;
        return outcome;
    }

    int codepage = 0;
    for (int i = 0; i < kTries; ++i) {
        outcome.codepage = transactions.codepageQuery().value_or(CodepageText{}).str();
        ++outcome.codepageQueries;
        clock.sleepFor(kTryPause);
        codepage = answerNumber(outcome.codepage);
        bool known = false;
        for (const auto& language : kLanguages) known = known || language.codepage == codepage;
        if (known) break;
    }
    outcome.preselectedIndex = languageIndexForCodepage(codepage);
    return outcome;
}

}  // namespace lumiscan
