// SPDX-License-Identifier: MIT
#pragma once

#include "shares/drive_mapping.h"

namespace lumiscan::ui {

class MainDialog;

// Connect, Disconnect and Configuration as the main window shows them:
// message boxes over the window, the login dialog in share mode, and the
// window's own tables and lists rebuilt.
class MainWindowSharesUi final : public DriveMappingUi {
public:
    explicit MainWindowSharesUi(MainDialog& dialog) : dialog_(dialog) {}

    void showMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void refreshAfterDeviceGone() override;
    std::optional<LoginCredentials> runShareLoginDialog() override;
    void mappingsChanged(const std::optional<DeviceRow>& device, HostComparison comparison) override;

private:
    MainDialog& dialog_;
};

}  // namespace lumiscan::ui
