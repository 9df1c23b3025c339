// SPDX-License-Identifier: MIT
// Which codepage a locale picks for the boxes' 8-bit names, and which texts
// name a codepage at all: the command line and the window share both.

#include "base/locale_codepage.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

using lumiscan::codepageForLocale;
using lumiscan::codepageNumber;

TEST(LocaleCodepage, TheLocalePicksTheCodepage) {
    const std::pair<const char*, int> cases[] = {
        {"zh_TW.UTF-8", 950},
        {"zh_TW", 950},
        {"zh_HK.UTF-8", 950},
        {"zh_CN.UTF-8", 936},
        {"zh_SG.GB2312", 936},
        {"ja_JP.UTF-8", 932},
        {"ja", 932},
        {"ko_KR.EUC-KR", 949},
        {"ru_RU.UTF-8", 866},
        {"ru_UA@latin", 866},
        // Anything else keeps the plain rule.
        {"zh", 0},
        {"de_DE.UTF-8", 0},
        {"C.UTF-8", 0},
        {"POSIX", 0},
        {"", 0},
        // A language code that merely starts like one of the table's.
        {"jaX_JP", 0},
        {"kok_IN", 0},
        {"rue_UA", 0},
    };
    for (const auto& [locale, codepage] : cases) EXPECT_EQ(codepageForLocale(locale), codepage) << locale;
}

TEST(LocaleCodepage, OnlyPlainDigitsNameACodepage) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"950", 950}, {"0", 0},     {"65001", 65001}, {"00866", 866}, {"", {}},      {"123456", {}},
        {"-950", {}}, {"+950", {}}, {"950 ", {}},     {" 950", {}},   {"cp950", {}}, {"9.5", {}},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(codepageNumber(text), number) << '"' << text << '"';
}

}  // namespace
