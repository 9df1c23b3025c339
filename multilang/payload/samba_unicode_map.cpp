// SPDX-License-Identifier: MIT
#include "multilang/payload/samba_unicode_map.h"

#include "multilang/payload/byte_reader.h"

namespace lumiscan {

namespace {
std::uint16_t entryAt(std::span<const std::uint8_t> table, std::size_t index, std::uint16_t missing) {
    if (index * 2 + 1 >= table.size()) return missing;
    return static_cast<std::uint16_t>(table[index * 2] | (table[index * 2 + 1] << 8));
}
}  // namespace

std::uint16_t SambaUnicodeMap::toUcs2(std::size_t code) const { return entryAt(toUcs2Table, code, 0); }

std::uint16_t SambaUnicodeMap::fromUcs2(std::uint16_t ucs2) const { return entryAt(fromUcs2Table, ucs2, '_'); }

std::optional<SambaUnicodeMap> SambaUnicodeMap::parse(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, false);
    auto version = in.u16(0);
    auto toLength = in.u32(22);
    auto fromLength = in.u32(26);
    if (!version || !toLength || !fromLength || *version != kVersion) return std::nullopt;
    if (*toLength % 2 != 0 || *fromLength % 2 != 0) return std::nullopt;
    if (static_cast<std::uint64_t>(kHeaderSize) + *toLength + *fromLength != bytes.size()) return std::nullopt;

    SambaUnicodeMap map;
    auto name = in.slice(2, kNameSize);
    std::size_t end = 0;
    while (end < name.size() && name[end] != 0) {
        if (name[end] < 0x20 || name[end] > 0x7E) return std::nullopt;
        ++end;
    }
    if (end == 0 || end == name.size()) return std::nullopt;
    map.codepageName.assign(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(end));
    map.toUcs2Table = in.slice(kHeaderSize, *toLength);
    map.fromUcs2Table = in.slice(kHeaderSize + *toLength, *fromLength);
    return map;
}

}  // namespace lumiscan
