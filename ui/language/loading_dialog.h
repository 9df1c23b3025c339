// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

#include "protocol/shared_state.h"
#include "multilang/install_sequence.h"
#include "protocol/device_transactions.h"
#include "ui/framework/dialog.h"

namespace lumiscan {

// The warning shown while a language is installed (template 180). Two
// seconds after it opens, its timer runs the whole install sequence in one
// go; the sequence ends the dialog (cancel result) either way, and the
// caller reads flow.copyFailed. Nothing the user does closes it.
class LoadingDialog final : public ui::Dialog, private InstallSequenceUi {
public:
    static constexpr int kTimerId = 1;
    static constexpr std::chrono::milliseconds kTimerPeriod{2000};

    LoadingDialog(ui::DialogEnvironment& environment, const SharedState& state, LanguageFlowState& flow,
                  DeviceTransactions& transactions, const LanPanelTexts& typed, const InstallServices& services);

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnTimer(int timerId) override;

private:
    void endLoading() override;
    void showMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;

    const SharedState& state_;
    LanguageFlowState& flow_;
    DeviceTransactions& transactions_;
    const LanPanelTexts& typed_;
    const InstallServices& services_;
};

}  // namespace lumiscan
