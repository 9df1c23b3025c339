// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "base/parse_ipv4.h"

using namespace lumiscan;

TEST(ParseIpv4, ClassicForms) {
    struct Case {
        const char* text;
        bool ok;
        std::array<std::uint8_t, 4> bytes;
    } cases[] = {
        {"192.168.0.1", true, {0xC0, 0xA8, 0x00, 0x01}},
        {"10.1", true, {10, 0, 0, 1}},
        {"0x0A.1.2.3", true, {10, 1, 2, 3}},
        {"010.1.2.3", true, {8, 1, 2, 3}},
        {"1.2.3.4 ", true, {1, 2, 3, 4}},
        {"1.2.65535", true, {1, 2, 255, 255}},
        {"1.2.65536", false, {}},
        // a.b: b fills the low 24 bits.
        {"1.65536", true, {1, 1, 0, 0}},
        {"1.16777215", true, {1, 255, 255, 255}},
        {"1.16777216", false, {}},
        {"3232235521", true, {0xC0, 0xA8, 0, 1}},
        {"1.2.3.256", false, {}},
        {"1.2.3.4x", false, {}},
        {"1.2.3.4.5", false, {}},
        {"256.1.2.3", false, {}},
        {"", false, {}},
        {"1..2", false, {}},
    };
    for (const auto& c : cases) {
        std::uint32_t out = 0xDEADBEEF;
        EXPECT_EQ(parseIpv4(c.text, &out), c.ok) << c.text;
        std::array<std::uint8_t, 4> bytes;
        std::memcpy(bytes.data(), &out, 4);
        if (c.ok) EXPECT_EQ(bytes, c.bytes) << c.text;
        else EXPECT_EQ(out, 0xDEADBEEFu) << "nothing stored for " << c.text;
    }
    EXPECT_TRUE(parseIpv4("1.2.3.4", nullptr));
}
