// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "base/remote_name.h"

using namespace lumiscan;

TEST(RemoteName, FormedFromSafeNamesAndEscapedIntoTheUrl) {
    struct Case {
        std::string host;
        std::string share;
        std::string remote;
        std::string url;
    } cases[] = {
        {"BOX-1", "HDD_1", "\\\\BOX-1\\HDD_1", "smb://BOX-1/HDD_1/"},
        {"BOX 1", "Share #1", "\\\\BOX 1\\Share #1", "smb://BOX%201/Share%20%231/"},
        {"box", "100%", "\\\\box\\100%", "smb://box/100%25/"},
        {"box", "a?b&c=d", "\\\\box\\a?b&c=d", "smb://box/a%3Fb%26c%3Dd/"},
        {"user@box:445", "x", "\\\\user@box:445\\x", "smb://user%40box%3A445/x/"},
        {"box", "D\xC3\xA9p\xC3\xB4t", "\\\\box\\D\xC3\xA9p\xC3\xB4t", "smb://box/D%C3%A9p%C3%B4t/"},
        // Big5 bytes of a box set to codepage 950 go on as they came.
        {"\xA4\xBD\xA5\xCE-NAS", "\xB8\xEA\xAE\xC6", "\\\\\xA4\xBD\xA5\xCE-NAS\\\xB8\xEA\xAE\xC6",
         "smb://%A4%BD%A5%CE-NAS/%B8%EA%AE%C6/"},
        {"box", "$(reboot);`id`", "\\\\box\\$(reboot);`id`", "smb://box/%24%28reboot%29%3B%60id%60/"},
        {"box", "...", "\\\\box\\...", "smb://box/.../"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host + " / " + c.share);
        auto remote = makeRemoteName(c.host, c.share);
        ASSERT_TRUE(remote);
        EXPECT_EQ(*remote, c.remote);
        auto parts = parseRemoteName(*remote);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->share, c.share);
        EXPECT_EQ(smbShareUrl(*parts), c.url);
    }
}

TEST(RemoteName, SeparatorsControlCharactersAndDotNamesAreRefused) {
    const std::string refused[] = {
        "", ".", "..", "a\\b", "a/b", "/", "\\", "a\nb", "a\rb", "a\tb", std::string("a\0b", 3), "\x7f", "\x1b[31m",
    };
    for (const auto& name : refused) {
        SCOPED_TRACE(::testing::PrintToString(name));
        EXPECT_FALSE(isSafeRemoteNamePart(name));
        EXPECT_FALSE(makeRemoteName(name, "HDD_1"));
        EXPECT_FALSE(makeRemoteName("BOX-1", name));
    }
    // The whole must fit a 256-byte remote name with its terminator.
    EXPECT_TRUE(makeRemoteName(std::string(200, 'h'), std::string(52, 's')));   // 255
    EXPECT_FALSE(makeRemoteName(std::string(200, 'h'), std::string(53, 's')));  // 256
}

TEST(RemoteName, ParsingRefusesWhatMakingWouldRefuse) {
    for (const char* text : {"\\\\box", "\\\\box\\", "\\\\\\share", "//box/share", "\\\\box\\a\\b", "\\\\box\\a/b",
                             "\\\\box\\..", "box\\share", "\\\\bo\x01x\\s"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseRemoteName(text));
    }
    // The same 256-byte bound as when making one.
    EXPECT_TRUE(parseRemoteName("\\\\" + std::string(200, 'h') + "\\" + std::string(52, 's')));   // 255
    EXPECT_FALSE(parseRemoteName("\\\\" + std::string(200, 'h') + "\\" + std::string(53, 's')));  // 256
}
