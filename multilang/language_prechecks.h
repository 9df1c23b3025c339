// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include <string>

#include "multilang/language_flow_state.h"
#include "protocol/shared_state.h"
#include "base/user_message.h"
#include "platform/clock.h"
#include "protocol/device_transactions.h"

namespace lumiscan {

// What the language flow needs from whoever shows it.
class LanguageFlowUi : public UserMessages {
public:
    // Starts a command line the way the window starts programs
    // ("explorer http://198.18.1.20" opens the box's pages).
    virtual void startCommand(const std::string& commandLine) = 0;
};

// The disk-state query's answers 1 to 4; anything else is NotSupported.
enum class DiskState { NoDrive = 1, NotFormatted = 2, Ready = 3, AlreadyEnabled = 4, NotSupported = 0 };

// The disk state a box's answer text ("ideok") names, read like atoi.
DiskState diskStateOf(std::string_view answer);

struct PrecheckOutcome {
    DiskState disk = DiskState::NotSupported;
    int preselectedIndex = 2;  // meaningful when disk is Ready
    int diskQueries = 0;
    int codepageQueries = 0;
    std::string codepage;  // the last codepage answer; empty when none came
};

// Asks the box whether its disk is ready (up to 10 tries, 1000 ms apart)
// and, when it is, which codepage it uses (likewise). For every other disk
// state the user is told and flow.outcome becomes -1; an unformatted disk
// also gets the box's web pages opened.
PrecheckOutcome runLanguagePrechecks(const SharedState& state, LanguageFlowState& flow,
                                     DeviceTransactions& transactions, platform::Clock& clock, LanguageFlowUi& ui);

}  // namespace lumiscan
