// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumiscan {

// Texts from boxes are bytes in whatever codepage the box was set to (a
// name in Big5 on a box set to 950). They are kept as they came for every
// comparison and for the names given to the system; only what is shown is
// decoded, the same way in the window and on the command line: well-formed
// UTF-8 as it is, and each other byte as the Latin-1 character of the same
// value. No byte is lost to a replacement character, so two names that
// differ still look different.

// Length of the well-formed UTF-8 sequence that starts at `i`, or 0 when
// the bytes there are not one (overlong forms, surrogates and code points
// past U+10FFFF are not).
inline std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char b = at(0);
    const std::size_t n = b < 0x80                   ? 1
                          : (b >= 0xC2 && b <= 0xDF) ? 2
                          : (b >> 4) == 0xE          ? 3
                          : (b >= 0xF0 && b <= 0xF4) ? 4
                                                     : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((at(k) >> 6) != 0x2) return 0;
    if (n == 3 && ((b == 0xE0 && at(1) < 0xA0) || (b == 0xED && at(1) >= 0xA0))) return 0;
    if (n == 4 && ((b == 0xF0 && at(1) < 0x90) || (b == 0xF4 && at(1) >= 0x90))) return 0;
    return n;
}

// The UTF-8 of the Latin-1 character `byte` (U+0000 to U+00FF).
inline void appendLatin1(std::string& out, unsigned char byte) {
    if (byte < 0x80) {
        out += static_cast<char>(byte);
        return;
    }
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
}

inline bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// The box's bytes as they are shown: always well-formed UTF-8.
inline std::string displayText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t n = utf8SequenceLength(bytes, i); n > 0) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            appendLatin1(out, static_cast<unsigned char>(bytes[i]));
            ++i;
        }
    }
    return out;
}

}  // namespace lumiscan
