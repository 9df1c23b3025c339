// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>

#include "ui/framework/eight_bit_texts.h"

namespace lumiscan::ui::win32 {

// The framework speaks UTF-8; the window system's W functions take UTF-16.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A text as the window shows it. The program's own texts and names that are
// well-formed UTF-8 are shown as UTF-8. Any other text is bytes a box sent
// in its own codepage, and is shown the way the system's own 8-bit programs
// show such bytes: decoded whole through the system's ANSI code page, so that
// a Big5 name reads as Chinese on a PC set to 950. Should that code page
// refuse some of the bytes, the whole text is shown as the command line
// shows it instead (each byte that is not UTF-8 as its Latin-1 character),
// so that no byte is lost to a replacement character. With a codepage
// chosen (useEightBitTexts) that codepage takes the ANSI code page's place.
// Only what is shown is decoded: the controls keep and give back the bytes
// they were given.
std::wstring shownText(std::string_view text);

// The codepage shownText reads 8-bit texts in from now on, for the whole
// program (its window system sets it, on the UI thread, before any window).
void useEightBitTexts(EightBitTexts texts);

// Whether two texts are the same, letter case ignored, as the user sees them
// and as the bytes they are: a UTF-8 name and a box's 8-bit name never match,
// even where they look alike.
bool sameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace lumiscan::ui::win32
