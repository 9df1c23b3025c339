// SPDX-License-Identifier: MIT
#include "cli/cli_lan_settings_ui.h"

#include "cli/terminal_messages.h"

#include <ostream>


namespace lumiscan::cli {

void CliLanSettingsUi::showMessage(std::string_view text, std::string_view caption, MessageIcon) {
    printMessage(session_.io, text, caption);
}

void CliLanSettingsUi::focusAddressField(AddressKind kind, int) {
    const char* option = kind == AddressKind::Ip ? "--ip" : kind == AddressKind::Netmask ? "--netmask" : "--gateway";
    session_.io.err << "(check the value of " << option << ")\n";
}

void CliLanSettingsUi::runAdminLoginDialog() {
    session_.io.err << "The box did not accept the default administrator login.\n";
    auto password = readPassword(session_.io, "Administrator password for " + session_.state.selectedIp.str() + ": ");
    if (!password) return;  // like Cancel: the credentials stay as they were
    session_.state.loginUser = "admin";
    session_.state.loginPassword = *password;
}

int runLanSettings(CliSession& session, const LanSettingsRequest& request) {
    CliLanSettingsUi ui(session);
    AdminCredentials credentials = session.io.platform.loadAdminCredentials(session.io.err);
    auto outcome = applyLanSettings(request, session.state, session.transactions(), ui, credentials);
    switch (outcome) {
        case LanSettingsOutcome::Stopped: return kExitUsage;
        case LanSettingsOutcome::LoginFailed:
        case LanSettingsOutcome::DhcpFailed: return kExitFailed;
        case LanSettingsOutcome::DhcpEnabled: return kExitOk;
        case LanSettingsOutcome::StaticSent: break;
    }
    const std::string newIp = session.state.pendingIp.str();
    session.io.err << "Settings sent; looking for the box at " << newIp << "...\n";
    session.discover();
    if (session.state.deviceList.containsDevice(newIp)) {
        session.io.out << "The device answers at " << newIp << ".\n";
        return kExitOk;
    }
    session.io.err << "No device answers at " << newIp
                   << ". It may still be restarting: run 'lumiscan-cli discover' in a minute.\n";
    return kExitFailed;
}

}  // namespace lumiscan::cli
