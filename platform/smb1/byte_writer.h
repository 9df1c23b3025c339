// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace lumiscan::smb1 {

// Appends by resize and copy: GCC 12 at -O3 warns falsely (array-bounds,
// stringop-overflow) on vector::insert of a span, which -Werror stops.
inline void appendBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    const std::size_t at = out.size();
    out.resize(at + data.size());
    std::memcpy(out.data() + at, data.data(), data.size());
}

// Little-endian writes into a growing message.
class ByteWriter {
public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void u64(std::uint64_t v) { put(v, 8); }
    void append(std::span<const std::uint8_t> data) { appendBytes(bytes_, data); }
    void zeros(std::size_t count) { bytes_.resize(bytes_.size() + count, 0); }
    void patch16(std::size_t at, std::uint16_t v) {
        bytes_[at] = static_cast<std::uint8_t>(v);
        bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void patch32(std::size_t at, std::uint32_t v) {
        patch16(at, static_cast<std::uint16_t>(v));
        patch16(at + 2, static_cast<std::uint16_t>(v >> 16));
    }

    [[nodiscard]] std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    void put(std::uint64_t v, int count) {
        for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

}  // namespace lumiscan::smb1
