// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace lumiscan::cli {

// A JSON string literal. Device names are bytes from the network: control
// characters are escaped and bytes that are not UTF-8 are kept as \u00XX,
// their Latin-1 characters as the window shows them, so the output always
// parses and names the bytes the box sent.
std::string jsonString(std::string_view text);

}  // namespace lumiscan::cli
