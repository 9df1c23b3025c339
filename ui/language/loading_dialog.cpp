// SPDX-License-Identifier: MIT
#include "ui/language/loading_dialog.h"

#include "ui/language/language_dialog_flow.h"
#include "ui/resources/resource_ids.h"
#include "ui/common/message_box_icon_of.h"

namespace lumiscan {

LoadingDialog::LoadingDialog(ui::DialogEnvironment& environment, const SharedState& state, LanguageFlowState& flow,
                             DeviceTransactions& transactions, const LanPanelTexts& typed,
                             const InstallServices& services)
    : Dialog(environment, resources::kLoadingDialog),
      state_(state),
      flow_(flow),
      transactions_(transactions),
      typed_(typed),
      services_(services) {}

bool LoadingDialog::OnInitDialog() {
    // The sequence blocks this thread; the pause lets the window and its
    // warning be drawn first.
    setTimer(kTimerId, kTimerPeriod);
    return true;
}

void LoadingDialog::OnTimer(int) {
    // Whatever the id: the dialog has no other timer. endLoading kills it
    // before the failure message can run a message loop, so the sequence
    // runs once per showing.
    runInstallSequence(state_, flow_, transactions_, typed_, services_, *this);
}

void LoadingDialog::endLoading() {
    // The dialog's own OnCancel ignores Escape; the base one ends it.
    Dialog::OnCancel();
    killTimer(kTimerId);
}

void LoadingDialog::showMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
    messageBox(text, caption, ui::messageBoxIconOf(icon));
}

}  // namespace lumiscan
