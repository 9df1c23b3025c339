// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>

namespace lumiscan {

// "key = value" lines; '#' starts a comment line; later keys win.
std::map<std::string, std::string> parseSettings(const std::string& text);

}  // namespace lumiscan
