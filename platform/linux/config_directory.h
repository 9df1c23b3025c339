// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace lumiscan::platform {

// The per-user folder of the utility: $XDG_CONFIG_HOME/lumiscan, else
// ~/.config/lumiscan with the home from $HOME or the user database.
// Nothing when no home can be found.
std::optional<std::string> configDirectory();

}  // namespace lumiscan::platform
