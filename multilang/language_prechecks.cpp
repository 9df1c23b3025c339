#include "multilang/language_prechecks.h"

#include "base/languages.h"

namespace lumiscan {

namespace {
constexpr int kTries = 10;
constexpr std::chrono::milliseconds kTryPause{1000};
}  // namespace

PrecheckOutcome runLanguagePrechecks(SharedState& state, DeviceTransactions& transactions, platform::Clock& clock,
                                     LanguageFlowUi& ui) {
    PrecheckOutcome outcome;
    int disk = 0;
    for (int i = 0; i < kTries; ++i) {
        state.ideok.clear();
        transactions.diskStateQuery();
        ++outcome.diskQueries;
        clock.sleepFor(kTryPause);
        disk = answerNumber(state.ideok.view());
        if (disk >= 1 && disk <= 4) break;
    }

    const std::string_view noCaption;  // the program's own name
    switch (disk) {
        case 1:
            outcome.disk = DiskState::NoDrive;
            ui.showMessage(
                "No hard drives were detected.\nPlease verify that the hard drives are properly connected before "
                "continuing.",
                noCaption, MessageIcon::None);
            break;
        case 2:
            outcome.disk = DiskState::NotFormatted;
            ui.showMessage("Please format hard drive.", noCaption, MessageIcon::None);
            ui.startCommand("explorer http://" + state.selectedAddress.str());
            break;
        case 3: outcome.disk = DiskState::Ready; break;
        case 4:
            outcome.disk = DiskState::AlreadyEnabled;
            ui.showMessage("Unicode language support is already enabled on this device", noCaption,
                           MessageIcon::None);
            break;
        default:
            outcome.disk = DiskState::NotSupported;
            ui.showMessage("Multi-language options are not supported on this device.", noCaption, MessageIcon::None);
    }
    if (outcome.disk != DiskState::Ready) {
        state.languageOutcome = -1;
        return outcome;
    }

    int codepage = 0;
    for (int i = 0; i < kTries; ++i) {
        state.codepage.clear();
        transactions.codepageQuery();
        ++outcome.codepageQueries;
        clock.sleepFor(kTryPause);
        codepage = answerNumber(state.codepage.view());
        bool known = false;
        for (const auto& language : kLanguages) known = known || language.codepage == codepage;
        if (known) break;
    }
    outcome.preselectedIndex = languageIndexForCodepage(codepage);
    return outcome;
}

}  // namespace lumiscan
