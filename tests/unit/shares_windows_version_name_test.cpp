// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "shares/windows_version_name.h"

using namespace lumiscan;
using platform::WindowsVersionRecord;

TEST(WindowsVersionName, Table) {
    struct Case {
        std::uint32_t platform, major, minor, build;
        const char* name;
    } cases[] = {
        {1, 4, 0, 950, "Windows 95"},
        {1, 4, 0, 949, "unknown Windows version"},
        {1, 4, 3, 1080, "Windows 95 SP1"},
        {1, 4, 9, 1081, "Windows 95 OSR2"},
        {1, 4, 0, 0x0A0003B6, "Windows 95"},  // only the low 16 bits count
        {1, 4, 10, 1997, "unknown Windows version"},
        {1, 4, 10, 1998, "Windows 98"},
        {1, 4, 10, 2182, "Windows 98 SP1"},
        {1, 4, 10, 2222, "Windows 98 SE"},
        {1, 4, 90, 3000, "Windows ME"},
        {1, 4, 91, 3000, "unknown Windows version"},
        {1, 4, 50, 3000, "unknown Windows version"},
        {1, 5, 0, 950, "unknown Windows version"},
        {2, 3, 51, 1057, "Windows NT 3.51"},
        {2, 3, 50, 1057, "unknown Windows version"},
        {2, 4, 0, 1381, "Windows NT 4"},
        {2, 4, 1, 1381, "unknown Windows version"},
        {2, 5, 0, 2195, "Windows 2000"},
        {2, 5, 1, 2600, "Windows XP"},
        {2, 5, 2, 3790, "unknown Windows version"},
        {2, 6, 0, 6000, "unknown Windows version"},
        {3, 7, 7, 7, "Windows CE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowsVersionName(WindowsVersionRecord{c.platform, c.major, c.minor, c.build}), c.name)
            << c.platform << " " << c.major << "." << c.minor << " build " << c.build;
    EXPECT_EQ(windowsVersionName(std::nullopt), "unknown Windows version");
}

// The login flows decide by letters of the name: every name the table above
// can give, and what each flow makes of it.
TEST(WindowsVersionName, LoginRulesReadFromTheName) {
    struct Case {
        const char* name;
        bool asksShareLoginFirst;
        bool logsOnAsDesktopUser;
    } cases[] = {
        {"Windows 95", false, false},
        {"Windows 95 SP1", false, false},
        {"Windows 95 OSR2", false, false},
        {"Windows 98", false, true},
        {"Windows 98 SP1", false, true},
        {"Windows 98 SE", false, true},
        {"Windows ME", false, true},
        {"Windows NT 3.51", true, false},
        {"Windows NT 4", true, false},
        {"Windows 2000", false, false},
        {"Windows XP", false, false},
        {"Windows CE", false, false},
        // Linux and the releases after XP; its "n" and "t" are small.
        {"unknown Windows version", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(asksShareLoginFirst(c.name), c.asksShareLoginFirst) << c.name;
        EXPECT_EQ(logsOnAsDesktopUser(c.name), c.logsOnAsDesktopUser) << c.name;
    }
}
