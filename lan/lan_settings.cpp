// SPDX-License-Identifier: MIT
#include "lan/lan_settings.h"

#include <cstdio>

#include "base/subnet.h"

namespace lumiscan {

namespace {

const char* ordinal(int field) {
    static const char* const names[] = {"1st", "2nd", "3rd", "4th"};
    return names[field];
}

std::string octetMessage(AddressKind kind, int field) {
    const char* what = kind == AddressKind::Ip        ? "IP address"
                       : kind == AddressKind::Netmask ? "subnet mask address"
                                                      : "gateway IP address";
    // The last octet of a host address can be neither the network nor the
    // broadcast address; a netmask's can be anything.
    const char* range = (field == 3 && kind != AddressKind::Netmask) ? "1-254" : "0-255";
    char text[96];
    std::snprintf(text, sizeof text, "Invalid %s in %s digit. It should be %s.", what, ordinal(field), range);
    return text;
}

// Only after validateAddress: every octet is within 0 to 255 then.
std::array<std::uint8_t, 4> bytesOf(const Octets& octets) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t k = 0; k < 4; ++k) bytes[k] = static_cast<std::uint8_t>(octets[k]);
    return bytes;
}

}  // namespace

int netmaskBreak(const Octets& mask) {
    bool zerosBegun = false;
    for (int field = 0; field < 4; ++field) {
        const int octet = mask[static_cast<std::size_t>(field)];
        if (zerosBegun) {
            if (octet != 0) return field;
            continue;
        }
        if (octet == 255) continue;
        // The octet where the ones end: ones, then zeros, within it.
        const int hostBits = 255 - octet;
        if ((hostBits & (hostBits + 1)) != 0) return field;
        zerosBegun = true;
    }
    return -1;
}

std::string octetsText(const Octets& octets) {
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
    return text;
}

bool validateAddress(AddressKind kind, const Octets& octets, LanSettingsUi& ui) {
    for (int field = 0; field < 4; ++field) {
        int value = octets[static_cast<std::size_t>(field)];
        bool hostOctet = field == 3 && kind != AddressKind::Netmask;
        bool ok = hostOctet ? (value >= 1 && value <= 254) : (value >= 0 && value <= 255);
        if (!ok) {
            ui.showMessage(octetMessage(kind, field), "Error", MessageIcon::Information);
            ui.focusAddressField(kind, field);
            return false;
        }
    }
    return true;
}

bool logIn(LoginCredentials& login, DeviceTransactions& transactions, LanSettingsUi& ui,
           const AdminCredentials& credentials) {
    login.user = credentials.user;
    login.password = credentials.password;
    if (transactions.loginQuery(login) != 0) return true;
    if (auto typed = ui.runAdminLoginDialog()) login = *typed;
    if (transactions.loginQuery(login) != 0) return true;
    ui.showMessage("Wrong administrator password input!", "Error", MessageIcon::Stop);
    return false;
}

LanSettingsOutcome applyLanSettings(const LanSettingsRequest& request, DeviceTransactions& transactions,
                                    LanSettingsUi& ui, const AdminCredentials& credentials, LoginCredentials& login,
                                    LanPanelTexts& typed) {
    login.admin = true;
    if (!request.deviceSelected) {
        ui.showMessage("Please select a device in the above section.", "Error", MessageIcon::Stop);
        return LanSettingsOutcome::Stopped;
    }
    if (!request.dhcp) return LanSettingsOutcome::Stopped;

    if (*request.dhcp) {
        if (!logIn(login, transactions, ui, credentials)) return LanSettingsOutcome::LoginFailed;
        if (transactions.setDhcpClient() == 0) {
            ui.showMessage("Set to dhcp client fail.", "Error", MessageIcon::Stop);
            return LanSettingsOutcome::DhcpFailed;
        }
        ui.showMessage("DHCP client enabled.", "Confirm", MessageIcon::Information);
        return LanSettingsOutcome::DhcpEnabled;
    }

    if (!request.ip) {
        ui.showMessage("Please input IP address!", "Warning", MessageIcon::Exclamation);
        return LanSettingsOutcome::Stopped;
    }
    if (!request.netmask) {
        ui.showMessage("Please input net mask address!", "Warning", MessageIcon::Exclamation);
        return LanSettingsOutcome::Stopped;
    }
    if (!request.gateway) {
        ui.showMessage("Please input gateway address!", "Warning", MessageIcon::Exclamation);
        return LanSettingsOutcome::Stopped;
    }
    const Octets& ip = *request.ip;
    const Octets& mask = *request.netmask;
    const Octets& gateway = *request.gateway;
    if (!validateAddress(AddressKind::Ip, ip, ui)) return LanSettingsOutcome::Stopped;
    typed.ip = octetsText(ip);
    if (!validateAddress(AddressKind::Netmask, mask, ui)) return LanSettingsOutcome::Stopped;
    // A box given a mask with holes (255.0.255.0) computes a subnet no
    // router agrees with and drops off its LAN; refuse it like a bad octet.
    if (int field = netmaskBreak(mask); field >= 0) {
        ui.showMessage("Invalid subnet mask address: its bits should be ones, then zeros, such as 255.255.255.0.",
                       "Error", MessageIcon::Information);
        ui.focusAddressField(AddressKind::Netmask, field);
        return LanSettingsOutcome::Stopped;
    }
    typed.netmask = octetsText(mask);
    if (!validateAddress(AddressKind::Gateway, gateway, ui)) return LanSettingsOutcome::Stopped;
    typed.gateway = octetsText(gateway);

    if (!onSameSubnet(bytesOf(ip), bytesOf(gateway), bytesOf(mask))) {
        ui.showMessage("Gateway address input error!", "Warning", MessageIcon::Exclamation);
        return LanSettingsOutcome::Stopped;
    }
    if (!logIn(login, transactions, ui, credentials)) return LanSettingsOutcome::LoginFailed;
    // Its result is not shown: the rediscovery that follows tells whether
    // the device answers at its new address.
    transactions.setStaticAddress(typed);
    return LanSettingsOutcome::StaticSent;
}

}  // namespace lumiscan
