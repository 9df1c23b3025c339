// SPDX-License-Identifier: MIT
#include "multilang/payload/payload_catalogue.h"

#include <algorithm>
#include <array>

#include "base/ignoring_case.h"
#include "base/languages.h"

#if LUMISCAN_PAYLOAD_EMBEDDED
// The embedded bytes: one symbol pair per file, made by payload_blobs.S.
#define LUMISCAN_PAYLOAD_FILE(id, name)                    \
    extern "C" const std::uint8_t lumiscan_payload_##id[]; \
    extern "C" const std::uint32_t lumiscan_payload_##id##_size;
#include "multilang/payload/payload_files.def"
#undef LUMISCAN_PAYLOAD_FILE
#endif

namespace lumiscan {

namespace {

// Copy order: the codepage definition, the generation's kernel modules,
// then the unicode map(s). Where a generation-2 list has two modules per
// kernel, both 2.6.6 builds come before both 2.6.12.6 builds.
constexpr PayloadEntry kTraditionalChinese1[] = {
    {151, "codepage.950"}, {153, "nls_cp950.o"}, {155, "nls_big5.o"}, {156, "unicode_map.950"}};
constexpr PayloadEntry kTraditionalChinese2[] = {
    {151, "codepage.950"}, {174, "nls_cp950.ko"}, {192, "nls_cp950_12.ko"}, {156, "unicode_map.950"}};
constexpr PayloadEntry kSimplifiedChinese1[] = {
    {157, "codepage.936"}, {158, "nls_cp936.o"}, {159, "nls_gb2312.o"}, {160, "unicode_map.936"}};
constexpr PayloadEntry kSimplifiedChinese2[] = {
    {157, "codepage.936"}, {175, "nls_cp936.ko"}, {190, "nls_cp936_12.ko"}, {160, "unicode_map.936"}};
constexpr PayloadEntry kWesternEuropean1[] = {{143, "codepage.850"}, {145, "nls_cp850.o"}, {148, "unicode_map.850"}};
constexpr PayloadEntry kWesternEuropean2[] = {
    {143, "codepage.850"}, {179, "nls_cp850.ko"}, {187, "nls_cp850_12.ko"}, {148, "unicode_map.850"}};
constexpr PayloadEntry kJapanese1[] = {
    {161, "codepage.932"}, {162, "nls_cp932.o"}, {163, "nls_euc-jp.o"}, {172, "nls_sjis.o"}, {164, "unicode_map.932"}};
constexpr PayloadEntry kJapanese2[] = {{161, "codepage.932"},    {173, "nls_cp932.ko"},     {178, "nls_euc-jp.ko"},
                                       {189, "nls_cp932_12.ko"}, {193, "nls_euc-jp_12.ko"}, {164, "unicode_map.932"}};
constexpr PayloadEntry kKorean1[] = {
    {165, "codepage.949"}, {166, "nls_cp949.o"}, {167, "nls_euc-kr.o"}, {168, "unicode_map.949"}};
constexpr PayloadEntry kKorean2[] = {
    {165, "codepage.949"}, {176, "nls_cp949.ko"}, {191, "nls_cp949_12.ko"}, {168, "unicode_map.949"}};
// The devices expect unicode_map.866 before unicode_map.KOI8-R.
constexpr PayloadEntry kCyrillic1[] = {{169, "codepage.866"},
                                       {170, "nls_cp866.o"},
                                       {185, "nls_koi8-r.o"},
                                       {171, "unicode_map.866"},
                                       {184, "unicode_map.KOI8-R"}};
constexpr PayloadEntry kCyrillic2[] = {{169, "codepage.866"},      {177, "nls_cp866.ko"},     {183, "nls_koi8-r.ko"},
                                       {188, "nls_cp866_12.ko"},   {194, "nls_koi8-r_12.ko"}, {171, "unicode_map.866"},
                                       {184, "unicode_map.KOI8-R"}};

struct InstallLists {
    std::span<const PayloadEntry> generation1;
    std::span<const PayloadEntry> generation2;
};

// In the order of the language list (kLanguages).
constexpr std::array<InstallLists, PayloadCatalogue::kLanguageCount> kInstallLists = {{
    {kTraditionalChinese1, kTraditionalChinese2},
    {kSimplifiedChinese1, kSimplifiedChinese2},
    {kWesternEuropean1, kWesternEuropean2},
    {kJapanese1, kJapanese2},
    {kKorean1, kKorean2},
    {kCyrillic1, kCyrillic2},
}};
static_assert(kInstallLists.size() == kLanguages.size());

bool contains(std::span<const PayloadEntry> list, std::uint16_t id) {
    return std::any_of(list.begin(), list.end(), [id](const PayloadEntry& e) { return e.resourceId == id; });
}

}  // namespace

const PayloadCatalogue& PayloadCatalogue::embedded() {
#if LUMISCAN_PAYLOAD_EMBEDDED
    static const PayloadCatalogue catalogue(std::vector<PayloadResource>{
#define LUMISCAN_PAYLOAD_FILE(id, name) {id, name, {lumiscan_payload_##id, lumiscan_payload_##id##_size}},
#include "multilang/payload/payload_files.def"
#undef LUMISCAN_PAYLOAD_FILE
    });
#else
    static const PayloadCatalogue catalogue(std::vector<PayloadResource>{});
#endif
    return catalogue;
}

PayloadCatalogue::PayloadCatalogue(std::vector<PayloadResource> resources) : resources_(std::move(resources)) {}

const PayloadResource* PayloadCatalogue::find(std::string_view typeName, unsigned resourceId) const {
    if (!equalIgnoringCase(typeName, kResourceType)) return nullptr;
    return find(resourceId);
}

const PayloadResource* PayloadCatalogue::find(unsigned resourceId) const {
    const auto id = static_cast<std::uint16_t>(resourceId & 0xFFFF);
    auto it = std::find_if(resources_.begin(), resources_.end(), [id](const PayloadResource& r) { return r.id == id; });
    return it == resources_.end() ? nullptr : &*it;
}

std::span<const PayloadEntry> PayloadCatalogue::installList(int languageIndex, int generation) {
    if (languageIndex < 0 || languageIndex >= kLanguageCount) return {};
    const InstallLists& lists = kInstallLists[static_cast<std::size_t>(languageIndex)];
    if (generation == 1) return lists.generation1;
    if (generation == 2) return lists.generation2;
    return {};
}

std::string_view PayloadCatalogue::codepageText(int languageIndex) {
    if (languageIndex < 0 || languageIndex >= kLanguageCount) return {};
    return kLanguages[static_cast<std::size_t>(languageIndex)].codepageText;
}

std::optional<int> PayloadCatalogue::languageOf(std::uint16_t resourceId) {
    for (int i = 0; i < kLanguageCount; ++i) {
        if (contains(installList(i, 1), resourceId) || contains(installList(i, 2), resourceId)) return i;
    }
    return std::nullopt;
}

std::vector<int> PayloadCatalogue::generationsOf(std::uint16_t resourceId) {
    std::vector<int> generations;
    for (int generation : {1, 2}) {
        for (int i = 0; i < kLanguageCount; ++i) {
            if (contains(installList(i, generation), resourceId)) {
                generations.push_back(generation);
                break;
            }
        }
    }
    return generations;
}

}  // namespace lumiscan
