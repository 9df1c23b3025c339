// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "multilang/payload/payload_catalogue.h"

using namespace lumiscan;

namespace {

// The install lists as the devices expect them: resource ids in copy order.
struct ExpectedList {
    int language;
    int generation;
    std::vector<std::uint16_t> ids;
};

const std::vector<ExpectedList> kExpectedLists = {
    {0, 1, {151, 153, 155, 156}},      {0, 2, {151, 174, 192, 156}},
    {1, 1, {157, 158, 159, 160}},      {1, 2, {157, 175, 190, 160}},
    {2, 1, {143, 145, 148}},           {2, 2, {143, 179, 187, 148}},
    {3, 1, {161, 162, 163, 172, 164}}, {3, 2, {161, 173, 178, 189, 193, 164}},
    {4, 1, {165, 166, 167, 168}},      {4, 2, {165, 176, 191, 168}},
    {5, 1, {169, 170, 185, 171, 184}}, {5, 2, {169, 177, 183, 188, 194, 171, 184}},
};

std::vector<std::uint16_t> idsOf(std::span<const PayloadEntry> list) {
    std::vector<std::uint16_t> ids;
    for (const auto& e : list) ids.push_back(e.resourceId);
    return ids;
}

bool isModule(std::string_view name) { return name.starts_with("nls_"); }

}  // namespace

TEST(PayloadCatalogue, InstallListsInCopyOrderWithTheResourcesNames) {
    const auto& catalogue = PayloadCatalogue::embedded();
    for (const auto& expected : kExpectedLists) {
        SCOPED_TRACE("language " + std::to_string(expected.language) + " generation " +
                     std::to_string(expected.generation));
        auto list = PayloadCatalogue::installList(expected.language, expected.generation);
        EXPECT_EQ(idsOf(list), expected.ids);
        for (const auto& entry : list) {
            const PayloadResource* resource = catalogue.find(entry.resourceId);
            ASSERT_NE(resource, nullptr) << entry.resourceId;
            EXPECT_EQ(entry.fileName, resource->installedName);
        }
    }
}

TEST(PayloadCatalogue, InstallListsStartWithTheDefinitionAndEndWithTheMaps) {
    for (int language = 0; language < PayloadCatalogue::kLanguageCount; ++language) {
        for (int generation : {1, 2}) {
            auto list = PayloadCatalogue::installList(language, generation);
            ASSERT_FALSE(list.empty());
            EXPECT_TRUE(list.front().fileName.starts_with("codepage.")) << list.front().fileName;
            EXPECT_TRUE(list.back().fileName.starts_with("unicode_map.")) << list.back().fileName;
            for (const auto& entry : list) {
                if (!isModule(entry.fileName)) continue;
                const bool generation2Module = entry.fileName.ends_with(".ko");
                EXPECT_EQ(generation2Module, generation == 2) << entry.fileName;
            }
        }
    }
    EXPECT_EQ(PayloadCatalogue::installList(2, 1).size(), 3u);  // Western European, generation 1
    EXPECT_EQ(PayloadCatalogue::installList(5, 2).size(), 7u);  // Cyrillic, the longest
    EXPECT_EQ(PayloadCatalogue::installList(3, 2).size(), 6u);  // Japanese
}

TEST(PayloadCatalogue, CodepageTextsAndOutOfRangeQueries) {
    const std::vector<std::string_view> texts = {"950", "936", "850", "932", "949", "866"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PayloadCatalogue::codepageText(i), texts[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(PayloadCatalogue::codepageText(-1).empty());
    EXPECT_TRUE(PayloadCatalogue::codepageText(6).empty());
    EXPECT_TRUE(PayloadCatalogue::installList(-1, 1).empty());
    EXPECT_TRUE(PayloadCatalogue::installList(6, 2).empty());
    EXPECT_TRUE(PayloadCatalogue::installList(0, 0).empty());
    EXPECT_TRUE(PayloadCatalogue::installList(0, 3).empty());
}

TEST(PayloadCatalogue, FortyOneResourcesEachInstalledByOneLanguage) {
    const auto& resources = PayloadCatalogue::embedded().resources();
    std::set<std::uint16_t> ids;
    std::set<std::uint16_t> unused = {144, 146, 147, 149, 150, 152, 154, 180, 181, 182, 186};
    for (const auto& r : resources) {
        ids.insert(r.id);
        EXPECT_GE(r.id, 143);
        EXPECT_LE(r.id, 194);
        EXPECT_EQ(unused.count(r.id), 0u) << r.id;
        EXPECT_FALSE(r.bytes.empty()) << r.id;

        int listings = 0;
        for (const auto& list : kExpectedLists) {
            for (auto id : list.ids) listings += id == r.id;
        }
        const auto generations = PayloadCatalogue::generationsOf(r.id);
        ASSERT_TRUE(PayloadCatalogue::languageOf(r.id).has_value()) << r.id;
        if (isModule(r.installedName)) {
            EXPECT_EQ(listings, 1) << r.installedName;
            EXPECT_EQ(generations.size(), 1u) << r.installedName;
        } else {
            // Samba files go to both generations, from one language's lists.
            EXPECT_EQ(listings, 2) << r.installedName;
            EXPECT_EQ(generations, (std::vector<int>{1, 2})) << r.installedName;
        }
    }
    EXPECT_EQ(resources.size(), 41u);
    EXPECT_EQ(ids.size(), 41u);
}

TEST(PayloadCatalogue, LookupByTypeNameWithoutCaseAndByLow16BitsOfTheId) {
    const auto& catalogue = PayloadCatalogue::embedded();
    for (std::string_view type : {"Codepage", "CODEPAGE", "codepage", "CodePage"}) {
        const PayloadResource* r = catalogue.find(type, 151);
        ASSERT_NE(r, nullptr) << type;
        EXPECT_EQ(r->installedName, "codepage.950");
    }
    EXPECT_EQ(catalogue.find("Bitmap", 151), nullptr);
    EXPECT_EQ(catalogue.find("Codepages", 151), nullptr);
    EXPECT_EQ(catalogue.find("", 151), nullptr);

    const PayloadResource* high = catalogue.find("Codepage", 0x10000u + 143u);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->id, 143);
    EXPECT_EQ(catalogue.find("Codepage", 144), nullptr);  // an id the program does not use
    EXPECT_EQ(catalogue.find("Codepage", 195), nullptr);
}

TEST(PayloadCatalogue, ACatalogueOfOtherBytesForTests) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    PayloadCatalogue catalogue({{7, "seven.bin", bytes}});
    ASSERT_NE(catalogue.find("codepage", 7), nullptr);
    EXPECT_EQ(catalogue.find("codepage", 7)->bytes.size(), 3u);
    EXPECT_EQ(catalogue.find(8), nullptr);
}
