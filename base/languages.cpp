// SPDX-License-Identifier: MIT
#include "base/languages.h"

#include <cstddef>

namespace lumiscan {

int languageIndexForCodepage(int codepage) {
    for (std::size_t i = 0; i < kLanguages.size(); ++i)
        if (kLanguages[i].codepage == codepage) return static_cast<int>(i);
    return 2;
}

int answerNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 0x7FFFFFFF) return 0;  // out of range: no codepage, no disk state
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace lumiscan
