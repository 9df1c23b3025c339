// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>

namespace lumiscan::ui::win32 {

// The framework speaks UTF-8; the window system's W functions take UTF-16.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A text as the window shows it: UTF-8, or bytes a box sent in its own
// codepage, each byte that is not UTF-8 shown as its Latin-1 character (as
// the command line and the other backend show them).
std::wstring shownText(std::string_view text);

}  // namespace lumiscan::ui::win32
