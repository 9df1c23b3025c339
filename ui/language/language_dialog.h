// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "multilang/language_prechecks.h"
#include "ui/common/app_services.h"
#include "ui/framework/dialog.h"

namespace lumiscan {

// The language choice (template 139). The box is asked about its disk and
// codepage before the dialog is first shown; a disk that is not ready ends
// it unseen with the flow's outcome -1. OK with a language runs the install
// and then the restart wait, or, when a copy failed, a new LanguageDialog
// (pre-checks again) nested inside this OK.
class LanguageDialog final : public ui::Dialog, private LanguageFlowUi {
public:
    LanguageDialog(ui::DialogEnvironment& environment, ui::AppServices& services);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // The close request goes to OnCancel by default, as it should: it ends
    // the flow the same way.
    void OnCancel() override;

private:
    void showMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void startCommand(const std::string& commandLine) override;

    ui::AppServices& services_;
};

}  // namespace lumiscan
