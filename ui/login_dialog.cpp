// SPDX-License-Identifier: MIT
#include "ui/login_dialog.h"

#include "ui/resources/control_ids.h"
#include "ui/resources/resource_ids.h"
#include "shares/windows_version_name.h"

#include <utility>

namespace lumiscan::ui {

namespace {

// The logon name is asked for into a buffer of this size.
constexpr std::size_t kLogonNameBufferBytes = 128;

}  // namespace

LoginDialog::LoginDialog(DialogEnvironment& environment, bool admin, platform::SystemFacts& facts,
                         std::string adminUser)
    : Dialog(environment, resources::kLoginDialog), admin_(admin), facts_(facts), adminUser_(std::move(adminUser)) {}

bool LoginDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    Edit& user = edit(resources::kUserNameEdit);
    Edit& password = edit(resources::kPasswordEdit);
    user.setLimitText(kMaxBytes);
    password.setLimitText(kMaxBytes);
    user.setText(userName_);
    password.setText(password_);

    if (admin_) {
        userName_ = adminUser_;
        user.setText(userName_);
        user.enable(false);
        return true;
    }
    if (logsOnAsDesktopUser(windowsVersionName(facts_))) {
        userName_ = facts_.logonName();
        if (userName_.size() >= kLogonNameBufferBytes) {
            userName_.resize(kLogonNameBufferBytes - 1);
        }
        user.setText(userName_);
        user.enable(false);
    } else {
        userName_.clear();
        user.setText(userName_);
    }
    return true;
}

bool LoginDialog::saveFields() {
    // In field order; the first one over the limit stops the save, as the
    // platform's data exchange does.
    const std::string user = edit(resources::kUserNameEdit).text();
    userName_ = user;
    if (user.size() > kMaxBytes) {
        messageBox("Please enter no more than 16 characters.", "", MessageBoxIcon::Exclamation);
        edit(resources::kUserNameEdit).setFocus();
        return false;
    }
    const std::string password = edit(resources::kPasswordEdit).text();
    password_ = password;
    if (password.size() > kMaxBytes) {
        messageBox("Please enter no more than 16 characters.", "", MessageBoxIcon::Exclamation);
        edit(resources::kPasswordEdit).setFocus();
        return false;
    }
    return true;
}

void LoginDialog::OnOK() {
    // A refused save still stores what it got: the caller tries the login
    // either way and tells the user if the device refuses it.
    saveFields();
    LoginCredentials typed;
    typed.user = userName_;
    typed.password = password_;
    typed.admin = admin_;
    typed_ = typed;
    Dialog::OnCancel();
}

}  // namespace lumiscan::ui
