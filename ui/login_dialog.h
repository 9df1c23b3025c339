// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "protocol/login_credentials.h"
#include "platform/system_facts.h"
#include "ui/framework/dialog.h"

namespace lumiscan::ui {

// Asks for the credentials a device wants (template 134). With `admin`
// set it is the administrator login of the LAN settings:
// the user name is the administrator's (the setting admin-user, "admin"
// when none is set) and cannot be changed. Otherwise it is the share
// login of Connect, where the user types both, unless the system is one of
// the releases that log on with the desktop's own user name.
//
// Both OK and Cancel end the dialog with the cancel result; typed() tells
// them apart: the login OK saved, nothing after Cancel.
class LoginDialog final : public Dialog {
public:
    // What a login's user and password hold and the box takes: bytes of the
    // UTF-8 text, so typing and the save check count the same.
    static constexpr int kMaxBytes = 16;

    LoginDialog(DialogEnvironment& environment, bool admin, platform::SystemFacts& facts,
                std::string adminUser = "admin");

    const std::string& userName() const { return userName_; }
    // After doModal: what OK saved, cut to the login's widths; nothing
    // when the dialog was cancelled.
    const std::optional<LoginCredentials>& typed() const { return typed_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Moves the two fields into the texts; false after telling the user a
    // field is longer than the limit (the texts saved so far stay saved).
    bool saveFields();

    bool admin_;
    platform::SystemFacts& facts_;
    std::string adminUser_;
    std::string userName_;
    std::string password_;
    std::optional<LoginCredentials> typed_;
};

}  // namespace lumiscan::ui
