// SPDX-License-Identifier: MIT
#include "multilang/payload/samba_codepage_file.h"

#include "multilang/payload/byte_reader.h"

namespace lumiscan {

std::optional<SambaCodepageFile> SambaCodepageFile::parse(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, false);
    auto version = in.u16(0);
    auto codepage = in.u16(2);
    auto length = in.u32(4);
    if (!version || !codepage || !length || *version != kVersion) return std::nullopt;
    if (*length != bytes.size() - kHeaderSize || *length % 4 != 0) return std::nullopt;
    SambaCodepageFile file;
    file.codepage = *codepage;
    for (std::size_t at = kHeaderSize; at < bytes.size(); at += 4) {
        file.entries.push_back({bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]});
    }
    return file;
}

}  // namespace lumiscan
