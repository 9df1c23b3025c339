#pragma once

#include <string>
#include <string_view>

namespace lumiscan::cli {

// A text a box sent, made safe to print on a terminal: control characters
// (C0, DEL and C1) and bytes that are not UTF-8 become \xNN, so a name or
// an answer can neither move the cursor, clear the screen nor retitle the
// window. Everything else is printed as it came.
std::string terminalText(std::string_view text);

}  // namespace lumiscan::cli
