#pragma once

#include <string>

#include "protocol/shared_state.h"
#include "platform/system_facts.h"
#include "ui/framework/dialog.h"

namespace lumiscan::ui {

// Asks for the credentials a device wants (template 134). With
// state.adminLogin set it is the administrator login of the LAN settings:
// the user name is "admin" and cannot be changed. Otherwise it is the share
// login of Connect, where the user types both, unless the system is one of
// the releases that log on with the desktop's own user name.
//
// The caller never learns whether OK or Cancel was pressed: OK leaves both
// texts in state.loginUser and state.loginPassword, Cancel leaves them as
// the caller set them, and both end the dialog with the cancel result.
class LoginDialog final : public Dialog {
public:
    static constexpr int kMaxChars = 16;

    LoginDialog(DialogEnvironment& environment, SharedState& state, platform::SystemFacts& facts);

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
    std::string userName_;
    std::string password_;
};

}  // namespace lumiscan::ui
