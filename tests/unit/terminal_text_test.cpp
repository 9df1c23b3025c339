// SPDX-License-Identifier: MIT
// Box names and answers printed on a terminal: nothing a box sends may move
// the cursor, clear the screen or retitle the window, and what is readable
// stays as it came.

#include <gtest/gtest.h>

#include "cli/terminal_text.h"

using lumiscan::cli::terminalText;

TEST(TerminalText, HostileBoxNames) {
    struct Case {
        const char* why;
        std::string name;
        std::string shown;
    } cases[] = {
        {"plain ASCII", "BOX-1 (HDD_1)", "BOX-1 (HDD_1)"},
        {"empty", "", ""},
        {"escape sequence that clears the screen", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
        {"window title through OSC, ended by BEL", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"newline and carriage return", "a\nb\rc", "a\\x0ab\\x0dc"},
        {"tab and backspace", "a\tb\bc", "a\\x09b\\x08c"},
        {"NUL inside the text", std::string("a\0b", 3), "a\\x00b"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"C1 CSI (U+009B) as UTF-8",
         "a\xc2\x9b"
         "2J",
         "a\\xc2\\x9b2J"},
        {"C1 first and last (U+0080, U+009F)", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
        {"U+00A0 is no control", "\xc2\xa0", "\xc2\xa0"},
        {"a lone C1 byte, not UTF-8",
         "a\x9b"
         "2J",
         "a\\x9b2J"},
        {"UTF-8 names stay readable", "\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9t\xc3\xa9 \xf0\x9f\x92\xbe",
         "\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9t\xc3\xa9 \xf0\x9f\x92\xbe"},
        // Bytes that are no UTF-8 are shown as the Latin-1 letters of the
        // same values; 0x80 to 0x9F would be C1 controls and stay escaped.
        {"a Latin-1 byte, not UTF-8", "caf\xe9", "caf\xc3\xa9"},
        {"a sequence cut at the end", "ab\xe6\x97", "ab\xc3\xa6\\x97"},
        {"a lead byte followed by ASCII", "\xc3(", "\xc3\x83("},
        {"a stray continuation byte", "\x80x", "\\x80x"},
        {"bytes that are never UTF-8", "\xff\xfe", "\xc3\xbf\xc3\xbe"},
        {"quotes and backslashes are not terminal controls", "\"a\\b'", "\"a\\b'"},
    };
    for (const auto& c : cases) EXPECT_EQ(terminalText(c.name), c.shown) << c.why;
}

TEST(TerminalText, NoEscapeByteSurvivesAnyByte) {
    // Whatever the byte and whatever follows it, no ESC, no C0 control and
    // no C1 control reaches the terminal.
    for (int first = 0; first < 256; ++first) {
        for (int second : {0x00, 0x1b, 0x41, 0x80, 0x9b, 0xa0, 0xbf, 0xff}) {
            const std::string text{static_cast<char>(first), static_cast<char>(second)};
            const std::string shown = terminalText(text);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const auto b = static_cast<unsigned char>(shown[i]);
                ASSERT_FALSE(b < 0x20 || b == 0x7f) << first << " " << second;
                if (b == 0xc2 && i + 1 < shown.size()) {
                    ASSERT_GE(static_cast<unsigned char>(shown[i + 1]), 0xa0) << first << " " << second;
                }
            }
        }
    }
}
