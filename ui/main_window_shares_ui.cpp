// SPDX-License-Identifier: MIT
#include "ui/main_window_shares_ui.h"

#include "ui/login_dialog.h"
#include "ui/main_dialog.h"
#include "ui/common/message_box_icon_of.h"

namespace lumiscan::ui {

void MainWindowSharesUi::showMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
    dialog_.messageBox(text, caption, messageBoxIconOf(icon));
}

void MainWindowSharesUi::refreshAfterDeviceGone() { dialog_.refreshAfterDeviceGone(); }

std::optional<LoginCredentials> MainWindowSharesUi::runShareLoginDialog() {
    LoginDialog login(dialog_.environment(), false, dialog_.services().facts);
    login.doModal();
    return login.typed();
}

void MainWindowSharesUi::mappingsChanged(const std::optional<DeviceRow>& device, HostComparison comparison) {
    dialog_.refreshMappedDrives();
    dialog_.fillDriveLetterList();
    if (device) dialog_.fillShareList(*device, comparison);
}

}  // namespace lumiscan::ui
