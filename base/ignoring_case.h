// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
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

}  // namespace lumiscan
