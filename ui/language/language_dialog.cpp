// SPDX-License-Identifier: MIT
#include "ui/language/language_dialog.h"

#include "ui/language/language_dialog_flow.h"
#include "ui/language/loading_dialog.h"
#include "ui/language/restart_dialog.h"
#include "ui/resources/control_ids.h"
#include "ui/resources/resource_ids.h"
#include "ui/common/message_box_icon_of.h"

namespace lumiscan {

LanguageDialog::LanguageDialog(ui::DialogEnvironment& environment, ui::AppServices& services)
    : Dialog(environment, resources::kLanguageDialog), services_(services) {}

bool LanguageDialog::OnInitDialog() {
    // The list's items come with the template, in language-index order.
    const PrecheckOutcome prechecks = runLanguagePrechecks(services_.state, services_.window.language,
                                                           services_.transactions, environment().clock(), *this);
    if (prechecks.disk != DiskState::Ready) {
        // The pre-checks have told the user and set the outcome to -1;
        // the base OK ends the dialog before it is shown, without an install.
        Dialog::OnOK();
        return true;
    }
    comboBox(resources::kLanguageList).setSelectedIndex(prechecks.preselectedIndex);
    return true;
}

void LanguageDialog::OnOK() {
    LanguageFlowState& flow = services_.window.language;
    flow.languageIndex = comboBox(resources::kLanguageList).selectedIndex();
    if (flow.languageIndex < 0) {
        return;
    }
    // Ended first, so that the dialogs below are modal over the window this
    // one was opened from, not over this one.
    Dialog::OnOK();

    LoadingDialog loading(environment(), services_.state, flow, services_.transactions, services_.window.lanTexts,
                          services_.install);
    loading.doModal();
    if (flow.copyFailed) {
        LanguageDialog again(environment(), services_);
        again.doModal();
    } else {
        RestartDialog restart(environment(), flow.outcome);
        restart.doModal();
    }
}

void LanguageDialog::OnCancel() {
    services_.window.language.outcome = -1;
    Dialog::OnCancel();
}

void LanguageDialog::showMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
    messageBox(text, caption, ui::messageBoxIconOf(icon));
}

void LanguageDialog::startCommand(const std::string& commandLine) {
    // Whether the pages opened is not looked at: the flow ends either way.
    services_.commands.startCommand(commandLine);
}

}  // namespace lumiscan
