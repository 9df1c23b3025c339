// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lumiscan {

// A Samba 2.x codepage definition file (installed as codepage.850 and the
// like): a version, the codepage number and the case-mapping entries.
struct SambaCodepageFile {
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::size_t kHeaderSize = 8;

    struct Entry {
        std::uint8_t lower = 0;
        std::uint8_t upper = 0;  // 0 with both flags clear: `lower` is only a valid name character
        std::uint8_t mapUpperToLower = 0;
        std::uint8_t mapLowerToUpper = 0;
    };

    std::uint16_t codepage = 0;
    std::vector<Entry> entries;

    // Nothing unless the bytes are such a file: version 1, and a length
    // field that accounts for every byte after the header in whole entries.
    static std::optional<SambaCodepageFile> parse(std::span<const std::uint8_t> bytes);
};

}  // namespace lumiscan
