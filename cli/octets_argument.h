// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "lan/lan_settings.h"

namespace lumiscan::cli {

// An address option of set-static, read like the window's address control:
// four fields of 0 to 255, each one to three decimal digits, nothing else.
std::optional<Octets> parseOctets(const std::string& text);

}  // namespace lumiscan::cli
