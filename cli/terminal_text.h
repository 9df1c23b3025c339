// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace lumiscan::cli {

// A text a box sent, made safe to print on a terminal and shown as the
// window shows it (displayText, core/display_text.h): well-formed UTF-8 as
// it came, other bytes as their Latin-1 characters. Control characters (C0,
// DEL and C1, also a byte 0x80 to 0x9F that is not UTF-8) become \xNN, so
// a name or an answer can neither move the cursor, clear the screen nor
// retitle the window.
std::string terminalText(std::string_view text);

}  // namespace lumiscan::cli
