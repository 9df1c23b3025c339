// SPDX-License-Identifier: MIT
// The address options of set-static, read as the window's address control
// holds them: four fields of 0 to 255 and nothing else.

#include <gtest/gtest.h>

#include "cli/octets_argument.h"

using lumiscan::Octets;
using lumiscan::cli::parseOctets;

TEST(OctetsArgument, FourFieldsOfZeroTo255) {
    struct Case {
        const char* text;
        std::optional<Octets> octets;
    } cases[] = {
        {"198.18.1.30", Octets{198, 18, 1, 30}},
        {"0.0.0.0", Octets{0, 0, 0, 0}},
        {"255.255.255.255", Octets{255, 255, 255, 255}},
        {"255.255.255.0", Octets{255, 255, 255, 0}},
        // Leading zeros are digits of the field, read as decimal, not octal.
        {"010.001.000.009", Octets{10, 1, 0, 9}},
        // Out of range: refused here; the range of each field is the panel's
        // rule for the 4th octet only (validateAddress), so 0 and 255 pass.
        {"256.1.1.1", std::nullopt},
        {"1.1.1.256", std::nullopt},
        {"1.1.1.999", std::nullopt},
        {"0001.1.1.1", std::nullopt},
        // Not four fields.
        {"", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3.", std::nullopt},
        {".1.2.3", std::nullopt},
        {"1..2.3", std::nullopt},
        {"1.2.3.4.", std::nullopt},
        // Not decimal digits.
        {"-1.2.3.4", std::nullopt},
        {"-0.2.3.4", std::nullopt},
        {"+1.2.3.4", std::nullopt},
        {"1.2.3.-0", std::nullopt},
        {"0x1.2.3.4", std::nullopt},
        {"1.2.3.4a", std::nullopt},
        {" 1.2.3.4", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"1. 2.3.4", std::nullopt},
        {"1,2,3,4", std::nullopt},
        {"box.local", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseOctets(c.text), c.octets) << "'" << c.text << "'";
}
