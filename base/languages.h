// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

namespace lumiscan {

// The six languages of the language list, in list order: the position is
// the language index, the codepage text is what the box is told at the end.
struct Language {
    std::string_view listText;
    std::string_view codepageText;
    int codepage;
};

inline constexpr std::array<Language, 6> kLanguages = {{
    {"Traditional Chinese", "950", 950},
    {"Simplified Chinese", "936", 936},
    {"Western European", "850", 850},
    {"Japanese SJIS", "932", 932},
    {"Korean Hangul", "949", 949},
    {"Cyrillic", "866", 866},
}};

// The list position preselected for the codepage a box reports; any
// codepage the list does not know gives Western European.
int languageIndexForCodepage(int codepage);

// A device answer read as a number the way atoi reads it: leading blanks and
// sign, then digits; no digits gives 0.
int answerNumber(std::string_view text);

}  // namespace lumiscan
