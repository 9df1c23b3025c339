// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/system_facts.h"

namespace lumiscan {

// One of the fixed names of the Windows releases, or "unknown Windows
// version". The login flows look for "NT", "98" and "ME" in it (below), so
// every name is exact to the letter.
std::string windowsVersionName(const std::optional<platform::WindowsVersionRecord>& record);
std::string windowsVersionName(platform::SystemFacts& facts);

// Releases with "NT" in their name ask for the share login before the first
// attempt; the others try without credentials first, which is how a guest
// share is reached. Windows 2000 and XP have no "NT" in theirs.
bool asksShareLoginFirst(std::string_view versionName);

// Releases with "98" or "ME" in their name have no per-user share logins:
// the share is opened as the user who logged on to the desktop.
bool logsOnAsDesktopUser(std::string_view versionName);

}  // namespace lumiscan
