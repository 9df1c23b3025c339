// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lumiscan {

// Bounds-checked reads of little- or big-endian integers from payload
// bytes, which may come from outside the build (a maker's own files).
class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    [[nodiscard]] std::size_t size() const { return bytes_.size(); }
    [[nodiscard]] bool has(std::size_t offset, std::size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    [[nodiscard]] std::optional<std::uint8_t> u8(std::size_t offset) const {
        if (!has(offset, 1)) return std::nullopt;
        return bytes_[offset];
    }
    [[nodiscard]] std::optional<std::uint16_t> u16(std::size_t offset) const {
        if (!has(offset, 2)) return std::nullopt;
        return static_cast<std::uint16_t>(bigEndian_ ? (bytes_[offset] << 8) | bytes_[offset + 1]
                                                     : bytes_[offset] | (bytes_[offset + 1] << 8));
    }
    [[nodiscard]] std::optional<std::uint32_t> u32(std::size_t offset) const {
        if (!has(offset, 4)) return std::nullopt;
        std::uint32_t first = *u16(offset);
        std::uint32_t second = *u16(offset + 2);
        return bigEndian_ ? (first << 16) | second : (second << 16) | first;
    }
    [[nodiscard]] std::span<const std::uint8_t> slice(std::size_t offset, std::size_t length) const {
        if (!has(offset, length)) return {};
        return bytes_.subspan(offset, length);
    }

private:
    std::span<const std::uint8_t> bytes_;
    bool bigEndian_;
};

}  // namespace lumiscan
