// SPDX-License-Identifier: MIT
#pragma once

#include "lan/lan_settings.h"

namespace lumiscan::ui {

class MainDialog;

// The LAN settings flow as the main window shows it: message boxes over
// the window, the focus in the refused field, the login dialog in
// administrator mode.
class MainWindowLanSettingsUi final : public LanSettingsUi {
public:
    explicit MainWindowLanSettingsUi(MainDialog& dialog) : dialog_(dialog) {}

    void showMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void focusAddressField(AddressKind kind, int field) override;
    std::optional<LoginCredentials> runAdminLoginDialog() override;

private:
    MainDialog& dialog_;
};

}  // namespace lumiscan::ui
