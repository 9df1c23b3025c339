// SPDX-License-Identifier: MIT
#include "cli/terminal_text.h"

#include <cstdio>

#include "base/display_text.h"

namespace lumiscan::cli {

namespace {

void escape(std::string& out, unsigned char c) {
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02x", c);
    out += code;
}

}  // namespace

std::string terminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8SequenceLength(text, i);
        const bool control = c < 0x20 || c == 0x7F;
        // U+0080 to U+009F: the C1 controls, which some terminals obey.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (n == 0 && c >= 0xA0) {
            // Shown as the window shows it: the Latin-1 character.
            appendLatin1(out, c);
            ++i;
        } else if (n == 0 || control) {
            // A control, or a byte whose Latin-1 character is a C1 control.
            escape(out, c);
            ++i;
        } else if (c1) {
            escape(out, c);
            escape(out, static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace lumiscan::cli
