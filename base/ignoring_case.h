// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumiscan {

// Equal but for the case of the ASCII letters A to Z. Names from the boxes
// (hosts, shares, payload type names) are bytes of the box's codepage, not
// of this PC's locale, so no other byte is folded: "\xC9" and "\xE9" stay
// apart whatever locale the program runs in.
inline bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

// The text with the ASCII letters a to z made upper case, nothing else
// changed: for keys that compare names so, and for the LM hash and NTLMv2
// user names, which fold exactly these letters.
inline std::string upperCaseAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace lumiscan
