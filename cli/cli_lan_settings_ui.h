// SPDX-License-Identifier: MIT
#pragma once

#include "cli/cli_session.h"
#include "lan/lan_settings.h"

namespace lumiscan::cli {

// The LAN-settings checks and login as a terminal user meets them: messages
// as lines (successes on standard output, the rest on standard error), and
// the administrator password read without echo, never from the command line.
// The flow says "Wrong administrator password input!" also when the box
// said nothing or no password was read; those get their own lines here.
class CliLanSettingsUi final : public LanSettingsUi {
public:
    explicit CliLanSettingsUi(CliSession& session) : session_(session) {}

    void showMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void focusAddressField(AddressKind kind, int field) override;
    std::optional<LoginCredentials> runAdminLoginDialog() override;

    bool noAnswer = false;    // the box left a request unanswered
    bool inputEnded = false;  // standard input ended before a password

private:
    CliSession& session_;
};

// Runs the Apply flow for the selected device and turns its outcome into
// an exit code; after static settings it rediscovers and says whether the
// box answers at its new address.
int runLanSettings(CliSession& session, const LanSettingsRequest& request);

}  // namespace lumiscan::cli
