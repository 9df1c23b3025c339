// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "multilang/payload/elf_module.h"
#include "multilang/payload/payload_catalogue.h"
#include "multilang/payload/payload_inspection.h"
#include "multilang/payload/samba_unicode_map.h"

using namespace lumiscan;

namespace {

std::vector<std::uint8_t> bytesOf(unsigned id) {
    const auto* r = PayloadCatalogue::embedded().find(id);
    return r ? std::vector<std::uint8_t>(r->bytes.begin(), r->bytes.end()) : std::vector<std::uint8_t>();
}

}  // namespace

TEST(PayloadInspection, EveryEmbeddedFileFitsItsName) {
    for (const auto& r : PayloadCatalogue::embedded().resources()) {
        EXPECT_EQ(payloadProblem(r.installedName, r.bytes), "") << r.installedName;
    }
}

TEST(PayloadInspection, DescriptionsOfTheThreeKinds) {
    EXPECT_EQ(describePayload(bytesOf(143)), "codepage definition, codepage 850, 31 entries");
    EXPECT_EQ(describePayload(bytesOf(151)), "codepage definition, codepage 950, no entries");
    EXPECT_EQ(describePayload(bytesOf(171)), "codepage definition, codepage 866, 145 entries");
    EXPECT_EQ(describePayload(bytesOf(184)), "unicode map \"KOI8-R\", single-byte");
    EXPECT_EQ(describePayload(bytesOf(164)), "unicode map \"932\", double-byte");
    EXPECT_EQ(describePayload(bytesOf(145)), "module nls_cp850.c, 2.4.21-pre4 PowerPC");
    EXPECT_EQ(describePayload(bytesOf(178)), "module nls_euc-jp.c, 2.6.6 ARM");
    EXPECT_EQ(describePayload(bytesOf(194)), "module nls_koi8-r.c, 2.6.12.6 ARM");
    EXPECT_EQ(describePayload(std::vector<std::uint8_t>{1, 2, 3}), "unknown (3 bytes)");
}

TEST(PayloadInspection, FilesThatCannotGoOntoTheDevices) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string problemStart;
    };
    auto wrongVermagic = bytesOf(179);  // nls_cp850.ko: make it claim 2.6.7
    const std::string release = "2.6.6-arm2";
    auto at = std::search(wrongVermagic.begin(), wrongVermagic.end(), release.begin(), release.end());
    ASSERT_NE(at, wrongVermagic.end());
    at[4] = '7';
    auto shortMap = bytesOf(148);
    shortMap.pop_back();
    auto longDefinition = bytesOf(143);
    longDefinition.push_back(0);

    const std::vector<Case> cases = {
        {"codepage.850", bytesOf(151), "codepage definition for codepage 950"},
        {"codepage.850", longDefinition, "not a codepage definition"},
        {"unicode_map.850", shortMap, "not a unicode map"},
        {"unicode_map.850", bytesOf(184), "unicode map for \"KOI8-R\""},
        {"unicode_map.932", bytesOf(161), "not a unicode map"},
        {"nls_cp850.o", bytesOf(179), "ELF for ARM little-endian, not PowerPC big-endian"},
        {"nls_cp850.ko", bytesOf(145), "ELF for PowerPC big-endian, not ARM little-endian"},
        {"nls_cp850.ko", bytesOf(187), "built for another kernel"},
        {"nls_cp850_12.ko", bytesOf(179), "built for another kernel"},
        {"nls_cp850.ko", wrongVermagic, "built for another kernel"},
        {"nls_cp850.o", bytesOf(143), "not a 32-bit ELF file"},
        {"readme.txt", bytesOf(143), "not a payload file name"},
    };
    for (const auto& c : cases) {
        const std::string problem = payloadProblem(c.name, c.bytes);
        EXPECT_TRUE(problem.starts_with(c.problemStart)) << c.name << ": " << problem;
    }
    // The devices' unicode_map.866 is a codepage definition; a real map
    // named 866 would do as well.
    EXPECT_EQ(payloadProblem("unicode_map.866", bytesOf(169)), "");
    EXPECT_NE(payloadProblem("unicode_map.866", bytesOf(143)), "");
}

TEST(PayloadInspection, CutOrDamagedFilesAreRefusedNotOverread) {
    for (unsigned id : {145, 178, 148, 143}) {
        const auto whole = bytesOf(id);
        for (std::size_t length : {0, 1, 7, 8, 29, 30, 51, 52, 100, 1000}) {
            if (length >= whole.size()) continue;
            std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            (void)describePayload(cut);
            EXPECT_FALSE(ElfModule::parse(cut) && length < 52) << id << " cut to " << length;
        }
    }
    // Section headers pointing past the end.
    auto module = bytesOf(178);
    module[32] = 0xF0;  // e_shoff, little-endian low byte
    module[35] = 0x7F;
    EXPECT_FALSE(ElfModule::parse(module).has_value());
    auto map = bytesOf(148);
    map[22] = 0xFF;  // forward table length no longer adds up
    EXPECT_FALSE(SambaUnicodeMap::parse(map).has_value());
}
