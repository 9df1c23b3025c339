// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/user_message.h"
#include "platform/admin_credentials.h"
#include "protocol/device_transactions.h"
#include "protocol/lan_panel_texts.h"
#include "protocol/login_credentials.h"

namespace lumiscan {

enum class AddressKind { Ip = 1, Netmask = 2, Gateway = 3 };
using Octets = std::array<int, 4>;

// The window and the command line each provide these: where a refused
// octet puts the focus, and how the administrator password is asked for.
class LanSettingsUi : public UserMessages {
public:
    virtual void focusAddressField(AddressKind kind, int field) = 0;
    // Runs the login dialog in administrator mode: the typed login on OK,
    // nothing on Cancel (the login tried before stays).
    virtual std::optional<LoginCredentials> runAdminLoginDialog() = 0;
};

using platform::AdminCredentials;

// What the LAN panel holds when Apply is pressed. An address is nothing
// when its control is entirely blank; a blank field of a partly filled
// control reads as 0.
struct LanSettingsRequest {
    bool deviceSelected = false;
    std::optional<bool> dhcp;  // nothing: the Receive DHCP combo has no selection
    std::optional<Octets> ip;
    std::optional<Octets> netmask;
    std::optional<Octets> gateway;
};

enum class LanSettingsOutcome {
    Stopped,      // a check refused the input; the user was told (or nothing selected)
    LoginFailed,  // "Wrong administrator password input!"
    DhcpFailed,   // "Set to dhcp client fail."
    DhcpEnabled,  // "DHCP client enabled."
    StaticSent,   // settings sent; the caller rediscovers to see the result
};

// Checks octets of one address and reports the first bad one; false then.
bool validateAddress(AddressKind kind, const Octets& octets, LanSettingsUi& ui);

// The login sequence: the configured credentials first, then the login
// dialog and one more try. True when the device accepted. `login` is left
// holding the last login tried.
bool logIn(LoginCredentials& login, DeviceTransactions& transactions, LanSettingsUi& ui,
           const AdminCredentials& credentials);

// The whole Apply flow of the LAN panel, in its order of checks. `login`
// and `typed` are their owner's: the login becomes an administrator login
// and holds the last one tried; each address that passes its checks is
// written into `typed` at once, so a stopped Apply leaves what got through,
// which later commands carry.
LanSettingsOutcome applyLanSettings(const LanSettingsRequest& request, DeviceTransactions& transactions,
                                    LanSettingsUi& ui, const AdminCredentials& credentials, LoginCredentials& login,
                                    LanPanelTexts& typed);

std::string octetsText(const Octets& octets);

// The field (0 to 3) of a netmask where its bits stop being ones then
// zeros ("255.0.255.0": 2); -1 when they are (0.0.0.0 and 255.255.255.255 too).
int netmaskBreak(const Octets& mask);

}  // namespace lumiscan
