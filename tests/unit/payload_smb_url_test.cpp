// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/linux/smb_share_files.h"

using lumiscan::platform::SmbShareFiles;

TEST(PayloadSmbUrl, UncPathsBecomeSmbUrlsWithEveryPartEncoded) {
    struct Case {
        std::string unc;
        std::optional<std::string> url;
        std::optional<std::string> share;
    };
    const Case cases[] = {
        {R"(\\198.18.1.20\HDD_1\.systemfile\.codepages\unicode_map.KOI8-R)",
         "smb://198.18.1.20/HDD_1/.systemfile/.codepages/unicode_map.KOI8-R", "smb://198.18.1.20/HDD_1/"},
        {R"(\\198.18.1.20\HDD_a\.codepages\nls_euc-jp.o)", "smb://198.18.1.20/HDD_a/.codepages/nls_euc-jp.o",
         "smb://198.18.1.20/HDD_a/"},
        {R"(\\box\my share\a b#c%d?e@f:g;h)", "smb://box/my%20share/a%20b%23c%25d%3Fe%40f%3Ag%3Bh",
         "smb://box/my%20share/"},
        {R"(\\box\share\sub\\file)", "smb://box/share/sub/file", "smb://box/share/"},
        {R"(\\box\share\)", "smb://box/share", "smb://box/share/"},
        {R"(\\box)", std::nullopt, std::nullopt},
        {R"(\\box\)", std::nullopt, std::nullopt},
        {R"(\\\share\file)", std::nullopt, std::nullopt},
        {R"(\box\share\file)", std::nullopt, std::nullopt},
        {"smb://box/share/file", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SmbShareFiles::urlFromUnc(c.unc), c.url) << c.unc;
        EXPECT_EQ(SmbShareFiles::shareUrlFromUnc(c.unc), c.share) << c.unc;
    }
}
