// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lumiscan {

// A Samba 2.x unicode map file (installed as unicode_map.850 and the like):
// a codepage-to-UCS-2 table and a UCS-2-to-codepage table, 16-bit
// little-endian entries. The tables are views into the parsed bytes.
struct SambaUnicodeMap {
    static constexpr std::uint16_t kVersion = 0x8001;
    static constexpr std::size_t kHeaderSize = 30;
    static constexpr std::size_t kNameSize = 20;

    std::string codepageName;  // "850", "KOI8-R"
    std::span<const std::uint8_t> toUcs2Table;
    std::span<const std::uint8_t> fromUcs2Table;

    [[nodiscard]] bool doubleByte() const { return toUcs2Table.size() > 512; }
    [[nodiscard]] std::size_t toUcs2Entries() const { return toUcs2Table.size() / 2; }
    // 0 where the code has no character.
    [[nodiscard]] std::uint16_t toUcs2(std::size_t code) const;
    // '_' where the character has no code.
    [[nodiscard]] std::uint16_t fromUcs2(std::uint16_t ucs2) const;

    // Nothing unless the bytes are such a file: the version, a
    // NUL-terminated ASCII name, even table lengths and a size of exactly
    // the header and both tables.
    static std::optional<SambaUnicodeMap> parse(std::span<const std::uint8_t> bytes);
};

}  // namespace lumiscan
