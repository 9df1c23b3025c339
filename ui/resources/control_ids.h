// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::resources {

// Controls of the main window (template 102)
inline constexpr int kDeviceList = 1000;
inline constexpr int kShareList = 1001;
inline constexpr int kRefreshButton = 1002;
inline constexpr int kConnectButton = 1003;
inline constexpr int kDisconnectButton = 1004;
inline constexpr int kIpControl = 1006;
inline constexpr int kApplyButton = 1007;
inline constexpr int kConfigurationButton = 1008;
inline constexpr int kExitButton = 1009;
inline constexpr int kNetmaskControl = 1010;
inline constexpr int kGatewayControl = 1011;
inline constexpr int kDriveLetterCombo = 1013;
inline constexpr int kReceiveDhcpCombo = 1015;
inline constexpr int kAboutButton = 1021;
inline constexpr int kLanguageButton = 1022;

// Login dialog (template 134)
inline constexpr int kUserNameEdit = 1016;
inline constexpr int kPasswordEdit = 1017;

// Language dialog (template 139): the list shares its number with the main
// window's Language button.
inline constexpr int kLanguageList = 1022;

// Restart dialog (template 141)
inline constexpr int kRestartProgressBar = 1023;

}  // namespace lumiscan::resources
