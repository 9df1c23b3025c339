// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::resources {

// Dialog templates
inline constexpr int kAboutDialog = 100;
inline constexpr int kMainDialog = 102;
inline constexpr int kLoginDialog = 134;
inline constexpr int kLanguageDialog = 139;
inline constexpr int kRestartDialog = 141;
inline constexpr int kLoadingDialog = 180;

// Icons
inline constexpr int kApplicationIcon = 128;

// Strings
inline constexpr int kAboutMenuItemString = 101;

}  // namespace lumiscan::resources
