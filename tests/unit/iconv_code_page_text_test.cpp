// SPDX-License-Identifier: MIT
// The host's converter reads a box's bytes in the Windows codepage it was
// set to, and gives nothing for bytes that are no text of it.

#include <gtest/gtest.h>

#include "platform/linux/iconv_code_page_text.h"

TEST(IconvCodePageText, ReadsTheBoxesCodepages) {
    lumiscan::platform::IconvCodePageText converter;
    struct Case {
        const char* bytes;
        int codepage;
        const char* utf8;
    };
    const Case cases[] = {
        {"\xC0\xC9\xAE\xD7\xA6\xF8\xAA\x41\xBE\xB9", 950,
         "\xE6\xAA\x94\xE6\xA1\x88\xE4\xBC\xBA\xE6\x9C\x8D\xE5\x99\xA8"},
        {"\x8F\xE0\xA8\xA2\xA5\xE2", 866, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},  // Привет
        {"\x82\xA0", 932, "\xE3\x81\x82"},                                                      // あ
        {"\x82", 850, "\xC3\xA9"},                                                              // é
    };
    for (const auto& c : cases) EXPECT_EQ(converter.toUtf8(c.bytes, c.codepage), std::string(c.utf8)) << c.codepage;
    // A lead byte of Big5 with nothing after it is half a character.
    EXPECT_EQ(converter.toUtf8("NAS\xA6", 950), std::nullopt);
    EXPECT_EQ(converter.toUtf8("NAS", 12345), std::nullopt);
}
