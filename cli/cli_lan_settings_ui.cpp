// SPDX-License-Identifier: MIT
#include "cli/cli_lan_settings_ui.h"

#include <ostream>

#include "cli/terminal_messages.h"

namespace lumiscan::cli {

void CliLanSettingsUi::showMessage(std::string_view text, std::string_view caption, MessageIcon) {
    const std::string box = session_.boxAddress();
    if (text == "Wrong administrator password input!" || text == "Set to dhcp client fail.") {
        if (!session_.lastRequestAnswered()) {
            noAnswer = true;
            session_.io.err << "lumiscan-cli: the box at " << box << " gave no answer to the "
                            << (text == "Set to dhcp client fail." ? "DHCP setting" : "administrator login")
                            << "; nothing was changed that it confirmed. It may be busy or restarting: check with "
                               "'lumiscan-cli discover' and try again in a minute\n";
            return;
        }
        if (inputEnded) {
            session_.io.err << "lumiscan-cli: the box at " << box
                            << " refused the default administrator login, and standard input ended before a "
                               "password was read; type it at the prompt or give it as one line of standard input\n";
            return;
        }
        if (text == "Wrong administrator password input!") {
            session_.io.err << "lumiscan-cli: the box at " << box
                            << " refused the administrator password (Wrong administrator password input!); check it "
                               "and try again\n";
            return;
        }
    }
    printMessage(session_.io, text, caption);
}

void CliLanSettingsUi::focusAddressField(AddressKind kind, int) {
    const char* option = kind == AddressKind::Ip ? "--ip" : kind == AddressKind::Netmask ? "--netmask" : "--gateway";
    session_.io.err << "(check the value of " << option << ")\n";
}

std::optional<LoginCredentials> CliLanSettingsUi::runAdminLoginDialog() {
    // A box that did not answer the default login would not answer a
    // password either; asking for one would only make the user type it.
    if (!session_.lastRequestAnswered()) return std::nullopt;
    session_.io.err << "The box did not accept the default administrator login.\n";
    auto password = readPassword(session_.io, "Administrator password for " + session_.state.selectedIp.str() + ": ");
    if (!password) {
        inputEnded = true;
        return std::nullopt;  // like Cancel: the credentials stay as they were
    }
    LoginCredentials typed;
    typed.user = "admin";
    typed.password = *password;
    typed.admin = true;
    return typed;
}

int runLanSettings(CliSession& session, const LanSettingsRequest& request) {
    CliLanSettingsUi ui(session);
    AdminCredentials credentials = session.io.platform.loadAdminCredentials(session.io.err);
    const std::string oldIp = session.boxAddress();
    auto outcome = applyLanSettings(request, session.transactions(), ui, credentials, session.login, session.lanTexts);
    switch (outcome) {
        case LanSettingsOutcome::Stopped: return kExitUsage;
        case LanSettingsOutcome::LoginFailed:
        case LanSettingsOutcome::DhcpFailed: return ui.noAnswer ? kExitNotFound : kExitFailed;
        case LanSettingsOutcome::DhcpEnabled: return kExitOk;
        case LanSettingsOutcome::StaticSent: break;
    }
    const bool acknowledged = session.lastRequestAnswered();
    const std::string newIp = session.lanTexts.ip.str();
    if (session.io.chatty())
        session.io.err << (acknowledged ? "The box acknowledged the settings; looking for it at "
                                        : "The box gave no answer to the settings; looking for it at ")
                       << newIp << "...\n";
    session.discover();
    if (session.state.deviceList.containsDevice(newIp)) {
        session.io.out << "The device answers at " << newIp << ".\n";
        return kExitOk;
    }
    if (!acknowledged && newIp != oldIp && session.state.deviceList.containsDevice(oldIp)) {
        session.io.err << "lumiscan-cli: the box gave no answer to the new settings and still answers at " << oldIp
                       << ": nothing was changed. Try again; 'lumiscan-cli discover' shows its settings\n";
        return kExitNotFound;
    }
    session.io.err << "lumiscan-cli: no device answers at " << newIp
                   << (acknowledged ? " yet, though the box acknowledged the settings. It may still be restarting: run "
                                      "'lumiscan-cli discover' in a minute\n"
                                    : ", and the box gave no answer to the settings: run 'lumiscan-cli discover' to "
                                      "see where it is\n");
    return kExitNotFound;
}

}  // namespace lumiscan::cli
