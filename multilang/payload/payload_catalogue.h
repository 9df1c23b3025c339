// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lumiscan {

// One file of an install list: the resource to copy and the name it gets
// in the device's codepage folder.
struct PayloadEntry {
    std::uint16_t resourceId = 0;
    std::string_view fileName;
};

// One payload file as the program carries it.
struct PayloadResource {
    std::uint16_t id = 0;
    std::string_view installedName;
    std::span<const std::uint8_t> bytes;
};

// The character-set files of the multi-language install, by resource id,
// and which of them each language installs on each device generation.
class PayloadCatalogue {
public:
    // The resource type of every payload file; lookups name it "Codepage".
    static constexpr std::string_view kResourceType = "CODEPAGE";
    static constexpr int kLanguageCount = 6;

    // The 41 files built into this program; none in a build configured
    // with -DLUMISCAN_PAYLOAD=OFF.
    static const PayloadCatalogue& embedded();
    // False when this build carries no language files.
    static bool carriesFiles() { return !embedded().resources().empty(); }

    // A catalogue of other bytes, for tests.
    explicit PayloadCatalogue(std::vector<PayloadResource> resources);

    // The lookup the transfer makes: the type name compares without regard
    // to case, and only the low 16 bits of the id count, as for the
    // program's resources. Null when there is no such payload.
    [[nodiscard]] const PayloadResource* find(std::string_view typeName, unsigned resourceId) const;
    [[nodiscard]] const PayloadResource* find(unsigned resourceId) const;
    [[nodiscard]] const std::vector<PayloadResource>& resources() const { return resources_; }

    // The files a language (0 to 5) installs on a device generation (1 or
    // 2), in copy order; empty for anything else.
    static std::span<const PayloadEntry> installList(int languageIndex, int generation);
    // The codepage number the install tells the device: "950" for 0, ...
    // Empty for an index out of range.
    static std::string_view codepageText(int languageIndex);
    // The language that installs a resource, and the generations it goes to.
    static std::optional<int> languageOf(std::uint16_t resourceId);
    static std::vector<int> generationsOf(std::uint16_t resourceId);

private:
    std::vector<PayloadResource> resources_;
};

}  // namespace lumiscan
