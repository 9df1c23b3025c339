// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <optional>
#include <string>

namespace lumiscan::platform {

// The per-user folder of the utility: $XDG_CONFIG_HOME/lumiscan, else
// ~/.config/lumiscan with the home from $HOME or the user database.
// Nothing when no home can be found.
std::optional<std::string> configDirectory();

// The settings file in that folder, lumiscan.conf, and its settings (none
// when there is no such file).
std::optional<std::string> userSettingsPath();
std::map<std::string, std::string> readUserSettings();

}  // namespace lumiscan::platform
