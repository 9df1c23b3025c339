// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace lumiscan {

// The codepage a box's 8-bit texts are shown in by default for a locale
// ("zh_TW.UTF-8" -> 950): a box set up for a language sends its names in
// that language's codepage, and a user whose desktop speaks it most likely
// set the box so. 0 for the plain rule (UTF-8 as it is, other bytes as
// Latin-1), which is also what an unknown locale gets. The command line and
// the window both take it from here.
int codepageForLocale(std::string_view locale);

// A codepage as a user writes it ("950", "0"): the number, or nothing for
// anything else.
std::optional<int> codepageNumber(std::string_view text);

}  // namespace lumiscan
