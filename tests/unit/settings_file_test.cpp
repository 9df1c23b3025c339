// SPDX-License-Identifier: MIT
// "key = value" lines of lumiscan.conf.

#include <gtest/gtest.h>

#include "base/settings_file.h"

using lumiscan::parseSettings;
using Settings = std::map<std::string, std::string>;

TEST(SettingsFile, LinesCommentsAndBlanks) {
    struct Case {
        const char* why;
        std::string text;
        Settings settings;
    } cases[] = {
        {"empty", "", {}},
        {"one setting", "admin-user = root\n", {{"admin-user", "root"}}},
        {"no spaces, no final newline", "admin-user=root", {{"admin-user", "root"}}},
        {"blanks and tabs around key and value", " \tadmin-user \t=\t root \t\n", {{"admin-user", "root"}}},
        {"CRLF line ends",
         "admin-user = root\r\nadmin-password = pw\r\n",
         {{"admin-user", "root"}, {"admin-password", "pw"}}},
        {"comment lines, also indented",
         "# admin-user = no\n   # admin-password = no\nadmin-user = yes\n",
         {{"admin-user", "yes"}}},
        {"a '#' after a value is part of it", "admin-password = a#b\n", {{"admin-password", "a#b"}}},
        {"an '=' in the value is part of it", "admin-password = a=b=\n", {{"admin-password", "a=b="}}},
        {"the later key wins", "admin-user = first\nadmin-user = second\n", {{"admin-user", "second"}}},
        {"an empty value is kept", "admin-password =\n", {{"admin-password", ""}}},
        {"spaces inside a value are kept", "admin-password = two words \n", {{"admin-password", "two words"}}},
        {"lines without '=' are skipped", "admin-user root\nadmin-user = root\n", {{"admin-user", "root"}}},
        {"an empty key is skipped", " = value\n", {}},
        {"blank lines are skipped", "\n\n   \n\t\nadmin-user = root\n\n", {{"admin-user", "root"}}},
        {"keys are case-sensitive", "Admin-User = A\nadmin-user = a\n", {{"Admin-User", "A"}, {"admin-user", "a"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseSettings(c.text), c.settings) << c.why;
}
