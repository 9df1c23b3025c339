// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "base/display_text.h"

using namespace lumiscan;

TEST(DisplayText, Utf8StaysAndEveryOtherByteShowsAsItsLatin1Character) {
    struct Case {
        const char* why;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"ASCII", "OFFICE-NAS", "OFFICE-NAS"},
        {"UTF-8 of two and three bytes", "D\xC3\xA9p\xC3\xB4t \xE5\x85\xAC", "D\xC3\xA9p\xC3\xB4t \xE5\x85\xAC"},
        {"UTF-8 of four bytes", "\xF0\x9F\x93\x80", "\xF0\x9F\x93\x80"},
        // "公用" in Big5: A4 BD A5 CE, none of which starts a UTF-8 sequence here.
        {"Big5", "\xA4\xBD\xA5\xCE-NAS", "\xC2\xA4\xC2\xBD\xC2\xA5\xC3\x8E-NAS"},
        {"a cut sequence at the end", "CP\xE5\x85", "CP\xC3\xA5\xC2\x85"},
        {"an overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        {"controls are text here", std::string("a\0\x1b", 3), std::string("a\0\x1b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(displayText(c.bytes), c.shown);
    }
}
