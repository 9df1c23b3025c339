// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "base/ignoring_case.h"

using namespace lumiscan;

TEST(EqualIgnoringCase, OnlyTheAsciiLettersFold) {
    struct Case {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"HDD_1", "hdd_1", true},
        {"HDD_a", "HDD_A", true},
        {"OFFICE-NAS", "office-nas", true},
        {"", "", true},
        {"HDD_1", "HDD_1 ", false},
        {"HDD_1", "HDD_2", false},
        // Neighbours 32 apart that are no letters: a fold by bit 5 would
        // join them.
        {"[", "{", false},
        {"@", "`", false},
        {"^", "~", false},
        {"1", "\x11", false},
        // Latin-1 capital and small E acute: the box's codepage, not ours.
        {"\xC9", "\xE9", false},
        {std::string("a\0b", 3), std::string("A\0B", 3), true},
        {std::string("a\0b", 3), "a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalIgnoringCase(c.a, c.b), c.equal)
            << ::testing::PrintToString(c.a) << " " << ::testing::PrintToString(c.b);
        EXPECT_EQ(equalIgnoringCase(c.b, c.a), c.equal) << "either way round";
    }
}
