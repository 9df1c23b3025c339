// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "base/bounded_text.h"

using namespace lumiscan;

// The fixed-width texts the boxes and the window exchange: what is kept of
// each kind of input, and that the buffer behind c_str() ends right there.
TEST(BoundedText, KeepsAtMostItsWidthAndStopsAtTheFirstZeroByte) {
    struct Case {
        const char* why;
        std::string input;
        std::string kept;
    } cases[] = {
        {"empty", "", ""},
        {"shorter", "950", "950"},
        {"exactly the width", "255.255.255.255", "255.255.255.255"},
        {"longer: cut", "255.255.255.2550", "255.255.255.255"},
        {"a zero byte ends it", std::string("HDD_1\0junk", 10), "HDD_1"},
        {"a zero byte first", std::string("\0HDD_1", 6), ""},
        {"a zero byte past the width", std::string(20, 'x') + '\0', std::string(15, 'x')},
        {"bytes above 0x7F are kept", "\xA4\xBD\xA5\xCE", "\xA4\xBD\xA5\xCE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const BoundedText<15> text(std::string_view(c.input));
        EXPECT_EQ(text.str(), c.kept);
        EXPECT_EQ(text.size(), c.kept.size());
        EXPECT_EQ(text.empty(), c.kept.empty());
        EXPECT_EQ(std::string(text.c_str()), c.kept);

        // Assigning over a longer text leaves none of its bytes behind.
        BoundedText<15> reused(std::string(15, 'o'));
        reused = std::string_view(c.input);
        EXPECT_EQ(reused, c.kept);
        EXPECT_EQ(std::string(reused.c_str()), c.kept);
    }
    EXPECT_TRUE(BoundedText<15>(static_cast<const char*>(nullptr)).empty());
}

TEST(BoundedText, CopiesBetweenWidthsCutToTheNarrower) {
    const BoundedText<131> wide(std::string(131, 'w'));
    const BoundedText<15> narrow(wide);
    EXPECT_EQ(narrow.str(), std::string(15, 'w'));
    const BoundedText<131> back(narrow);
    EXPECT_EQ(back, narrow);
}
