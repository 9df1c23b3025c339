// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "protocol/shared_state.h"
#include "platform/system_facts.h"
#include "ui/framework/dialog.h"

namespace lumiscan::ui {

// Asks for the credentials a device wants (template 134). With
// state.adminLogin set it is the administrator login of the LAN settings:
// the user name is the administrator's (the setting admin-user, "admin"
// when none is set) and cannot be changed. Otherwise it is the share
// login of Connect, where the user types both, unless the system is one of
// the releases that log on with the desktop's own user name.
//
// The caller never learns whether OK or Cancel was pressed: OK leaves both
// texts in state.loginUser and state.loginPassword, Cancel leaves them as
// the caller set them, and both end the dialog with the cancel result.
class LoginDialog final : public Dialog {
public:
    // What loginUser and loginPassword hold and the box takes: bytes of the
    // UTF-8 text, so typing and the save check count the same.
    static constexpr int kMaxBytes = 16;

    LoginDialog(DialogEnvironment& environment, SharedState& state, platform::SystemFacts& facts,
                std::string adminUser = "admin");

    const std::string& userName() const { return userName_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Moves the two fields into the texts; false after telling the user a
    // field is longer than the limit (the texts saved so far stay saved).
    bool saveFields();

    SharedState& state_;
    platform::SystemFacts& facts_;
    std::string adminUser_;
    std::string userName_;
    std::string password_;
};

}  // namespace lumiscan::ui
