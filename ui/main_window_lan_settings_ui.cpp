// SPDX-License-Identifier: MIT
#include "ui/main_window_lan_settings_ui.h"

#include "ui/resources/control_ids.h"
#include "ui/login_dialog.h"
#include "ui/main_dialog.h"
#include "ui/common/message_box_icon_of.h"

namespace lumiscan::ui {

void MainWindowLanSettingsUi::showMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
    dialog_.messageBox(text, caption, messageBoxIconOf(icon));
}

void MainWindowLanSettingsUi::focusAddressField(AddressKind kind, int field) {
    const int control = kind == AddressKind::Ip        ? resources::kIpControl
                        : kind == AddressKind::Netmask ? resources::kNetmaskControl
                                                       : resources::kGatewayControl;
    dialog_.ipAddress(control).focusField(field);
}

std::optional<LoginCredentials> MainWindowLanSettingsUi::runAdminLoginDialog() {
    // A fresh dialog each time, so both fields start empty.
    LoginDialog login(dialog_.environment(), true, dialog_.services().facts, dialog_.services().adminCredentials.user);
    login.doModal();
    return login.typed();
}

}  // namespace lumiscan::ui
