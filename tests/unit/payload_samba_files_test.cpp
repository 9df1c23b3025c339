// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "multilang/payload/payload_catalogue.h"
#include "multilang/payload/samba_codepage_file.h"
#include "multilang/payload/samba_unicode_map.h"

using namespace lumiscan;

namespace {

std::span<const std::uint8_t> payload(unsigned id) {
    const PayloadResource* r = PayloadCatalogue::embedded().find(id);
    EXPECT_NE(r, nullptr) << id;
    return r ? r->bytes : std::span<const std::uint8_t>();
}

SambaUnicodeMap unicodeMap(unsigned id) {
    auto map = SambaUnicodeMap::parse(payload(id));
    EXPECT_TRUE(map.has_value()) << id;
    return map.value_or(SambaUnicodeMap{});
}

// Upper case of the letters these codepages hold, from the Unicode charts:
// ASCII, Latin-1, Cyrillic.
std::uint16_t unicodeUpper(std::uint16_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x430 && c <= 0x44F)) {
        return static_cast<std::uint16_t>(c - 0x20);
    }
    if (c >= 0x450 && c <= 0x45F) return static_cast<std::uint16_t>(c - 0x50);
    return c;
}

// Codepage 866 bytes marked as valid name characters, with their
// characters (IBM's table for 866).
const std::map<std::uint8_t, std::uint16_t> kCp866Graphics = {
    {0xB0, 0x2591}, {0xB1, 0x2592}, {0xB2, 0x2593}, {0xB3, 0x2502}, {0xB4, 0x2524}, {0xB5, 0x2561}, {0xB6, 0x2562},
    {0xB7, 0x2556}, {0xB8, 0x2555}, {0xB9, 0x2563}, {0xBA, 0x2551}, {0xBB, 0x2557}, {0xBC, 0x255D}, {0xBD, 0x255C},
    {0xBE, 0x255B}, {0xBF, 0x2510}, {0xC0, 0x2514}, {0xC1, 0x2534}, {0xC2, 0x252C}, {0xC3, 0x251C}, {0xC4, 0x2500},
    {0xC5, 0x253C}, {0xC6, 0x255E}, {0xC7, 0x255F}, {0xC8, 0x255A}, {0xC9, 0x2554}, {0xCA, 0x2569}, {0xCB, 0x2566},
    {0xCC, 0x2560}, {0xCD, 0x2550}, {0xCE, 0x256C}, {0xCF, 0x2567}, {0xD0, 0x2568}, {0xD1, 0x2564}, {0xD2, 0x2565},
    {0xD3, 0x2559}, {0xD4, 0x2558}, {0xD5, 0x2552}, {0xD6, 0x2553}, {0xD7, 0x256B}, {0xD8, 0x256A}, {0xD9, 0x2518},
    {0xDA, 0x250C}, {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDD, 0x258C}, {0xDE, 0x2590}, {0xDF, 0x2580}, {0xF8, 0x00B0},
    {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFB, 0x221A}, {0xFC, 0x2116}, {0xFD, 0x00A4}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
};

}  // namespace

TEST(PayloadSambaFiles, CodepageDefinitionHeadersAndSizes) {
    struct Case {
        std::uint16_t id;
        std::uint16_t codepage;
        std::size_t entries;
    };
    for (const Case& c : {Case{143, 850, 31}, Case{151, 950, 0}, Case{157, 936, 0}, Case{161, 932, 0},
                          Case{165, 949, 0}, Case{169, 866, 145}}) {
        SCOPED_TRACE(c.id);
        auto bytes = payload(c.id);
        auto file = SambaCodepageFile::parse(bytes);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->codepage, c.codepage);
        EXPECT_EQ(file->entries.size(), c.entries);
        EXPECT_EQ(bytes.size(), 8 + 4 * c.entries);
        EXPECT_EQ(bytes[0], 1);
        EXPECT_EQ(bytes[1], 0);
    }
}

TEST(PayloadSambaFiles, UnicodeMap866IsTheCodepageDefinitionByteForByte) {
    auto map866 = payload(171);
    auto definition = payload(169);
    ASSERT_EQ(map866.size(), 588u);
    EXPECT_TRUE(std::equal(map866.begin(), map866.end(), definition.begin(), definition.end()));
    EXPECT_EQ(std::vector<std::uint8_t>(map866.begin(), map866.begin() + 4),
              (std::vector<std::uint8_t>{1, 0, 0x62, 3}));
}

TEST(PayloadSambaFiles, UnicodeMapHeadersAndSizes) {
    struct Case {
        std::uint16_t id;
        std::string name;
        std::size_t forwardEntries;
    };
    for (const Case& c : {Case{148, "850", 256}, Case{184, "KOI8-R", 256}, Case{156, "950", 65536},
                          Case{160, "936", 65536}, Case{164, "932", 65536}, Case{168, "949", 65536}}) {
        SCOPED_TRACE(c.name);
        auto bytes = payload(c.id);
        EXPECT_EQ(bytes.size(), 30 + 2 * c.forwardEntries + 2 * 65536);
        EXPECT_EQ(bytes[0], 0x01);
        EXPECT_EQ(bytes[1], 0x80);
        auto map = unicodeMap(c.id);
        EXPECT_EQ(map.codepageName, c.name);
        EXPECT_EQ(map.toUcs2Entries(), c.forwardEntries);
        EXPECT_EQ(map.fromUcs2Table.size(), 2u * 65536);
    }
}

TEST(PayloadSambaFiles, CodepageDefinition850HighCasePairsThenOneValidByte) {
    auto file = SambaCodepageFile::parse(payload(143));
    auto map850 = unicodeMap(148);
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->entries.size(), 31u);
    std::uint16_t previous = 0;
    for (std::size_t i = 0; i < 30; ++i) {
        const auto& e = file->entries[i];
        SCOPED_TRACE(i);
        EXPECT_GE(e.lower, 0x80);
        EXPECT_GE(e.upper, 0x80);
        EXPECT_EQ(e.mapUpperToLower, 1);
        EXPECT_EQ(e.mapLowerToUpper, 1);
        const std::uint16_t lower = map850.toUcs2(e.lower);
        EXPECT_EQ(map850.toUcs2(e.upper), unicodeUpper(lower));
        EXPECT_NE(unicodeUpper(lower), lower);
        EXPECT_GT(lower, previous);  // sorted by the lower-case letter's character
        previous = lower;
    }
    EXPECT_EQ(map850.toUcs2(file->entries.front().lower), 0xE0);  // a grave
    EXPECT_EQ(map850.toUcs2(file->entries[29].lower), 0xFE);      // thorn
    const auto& last = file->entries.back();
    EXPECT_EQ(last.lower, 0x9C);
    EXPECT_EQ(last.upper, 0);
    EXPECT_EQ(last.mapUpperToLower, 0);
    EXPECT_EQ(last.mapLowerToUpper, 0);
}

TEST(PayloadSambaFiles, CodepageDefinition866AsciiPairsCyrillicPairsThenValidBytes) {
    auto file = SambaCodepageFile::parse(payload(169));
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->entries.size(), 145u);
    for (std::size_t i = 0; i < 26; ++i) {
        EXPECT_EQ(file->entries[i].lower, 'a' + i);
        EXPECT_EQ(file->entries[i].upper, 'A' + i);
    }
    // Cyrillic pairs: а..п at A0..AF, р..я at E0..EF, then ё є ї ў, each
    // with its capital, in the order of their characters.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> cyrillic;
    for (int i = 0; i < 16; ++i) cyrillic.emplace_back(0xA0 + i, 0x80 + i);
    for (int i = 0; i < 16; ++i) cyrillic.emplace_back(0xE0 + i, 0x90 + i);
    for (int i = 0; i < 4; ++i) cyrillic.emplace_back(0xF1 + 2 * i, 0xF0 + 2 * i);
    for (std::size_t i = 0; i < cyrillic.size(); ++i) {
        const auto& e = file->entries[26 + i];
        EXPECT_EQ(e.lower, cyrillic[i].first) << i;
        EXPECT_EQ(e.upper, cyrillic[i].second) << i;
    }
    for (std::size_t i = 0; i < 62; ++i) {
        EXPECT_EQ(file->entries[i].mapUpperToLower, 1) << i;
        EXPECT_EQ(file->entries[i].mapLowerToUpper, 1) << i;
    }

    std::set<std::uint8_t> expectedValid;
    for (char c : std::string("0123456789!#$%&'()-@^_`{}~\x7f")) expectedValid.insert(static_cast<std::uint8_t>(c));
    for (const auto& [b, unicode] : kCp866Graphics) expectedValid.insert(b);
    ASSERT_EQ(expectedValid.size(), 83u);
    std::set<std::uint8_t> valid;
    std::uint32_t previous = 0;
    for (std::size_t i = 62; i < 145; ++i) {
        const auto& e = file->entries[i];
        EXPECT_EQ(e.upper, 0) << i;
        EXPECT_EQ(e.mapUpperToLower, 0) << i;
        EXPECT_EQ(e.mapLowerToUpper, 0) << i;
        valid.insert(e.lower);
        // In the order of their characters, as the pairs are.
        const std::uint32_t unicode = e.lower < 0x80 ? e.lower : kCp866Graphics.at(e.lower);
        EXPECT_GT(unicode, previous) << i;
        previous = unicode;
    }
    EXPECT_EQ(valid, expectedValid);
}

TEST(PayloadSambaFiles, ReverseTablesStartAsUnderscoreAndTheLastCodeWins) {
    for (unsigned id : {148, 184, 156, 160, 164, 168}) {
        auto map = unicodeMap(id);
        SCOPED_TRACE(map.codepageName);
        std::vector<std::uint16_t> expected(65536, '_');
        expected[0] = 0;
        for (std::size_t code = 0; code < map.toUcs2Entries(); ++code) {
            if (std::uint16_t u = map.toUcs2(code)) expected[u] = static_cast<std::uint16_t>(code);
        }
        std::size_t differences = 0;
        for (std::size_t u = 0; u < 65536; ++u)
            differences += map.fromUcs2(static_cast<std::uint16_t>(u)) != expected[u];
        EXPECT_EQ(differences, 0u);
    }
}

TEST(PayloadSambaFiles, ForwardTablesOfTheDoubleByteCodepages) {
    for (unsigned id : {156, 160, 164, 168}) {
        auto map = unicodeMap(id);
        SCOPED_TRACE(map.codepageName);
        EXPECT_EQ(map.toUcs2(0), 0);
        for (std::uint16_t b = 1; b < 0x80; ++b) EXPECT_EQ(map.toUcs2(b), b);
        for (std::uint16_t b = 0x80; b < 0x100; ++b) {
            const bool halfWidthKana = map.codepageName == "932" && b >= 0xA1 && b <= 0xDF;
            EXPECT_EQ(map.toUcs2(b), halfWidthKana ? 0xFF61 + (b - 0xA1) : 0) << b;
        }
    }
    // A few characters every table of these codepages agrees on.
    EXPECT_EQ(unicodeMap(164).toUcs2(0x82A0), 0x3042);  // 932: hiragana a
    EXPECT_EQ(unicodeMap(160).toUcs2(0xB0A1), 0x554A);  // 936
    EXPECT_EQ(unicodeMap(168).toUcs2(0xB0A1), 0xAC00);  // 949: the first hangul syllable
    EXPECT_EQ(unicodeMap(156).toUcs2(0xA440), 0x4E00);  // 950
    // The 950 files come from a table without the euro sign.
    EXPECT_EQ(unicodeMap(156).toUcs2(0xA3E1), 0);
    EXPECT_EQ(unicodeMap(156).fromUcs2(0x20AC), '_');
}

TEST(PayloadSambaFiles, ForwardTablesOfTheSingleByteCodepages) {
    auto map850 = unicodeMap(148);
    auto koi8r = unicodeMap(184);
    for (std::uint16_t b = 1; b < 0x80; ++b) {
        EXPECT_EQ(map850.toUcs2(b), b);
        EXPECT_EQ(koi8r.toUcs2(b), b);
    }
    EXPECT_EQ(map850.toUcs2(0x80), 0xC7);  // C cedilla
    EXPECT_EQ(map850.toUcs2(0x9C), 0xA3);  // pound sign
    EXPECT_EQ(koi8r.toUcs2(0xC1), 0x430);  // small a
    EXPECT_EQ(koi8r.toUcs2(0xE1), 0x410);  // capital A
    EXPECT_EQ(map850.fromUcs2(0xC7), 0x80);
}
