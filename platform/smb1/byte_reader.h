// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lumiscan::smb1 {

// Little-endian reads from what a server sent. Every read checks the bounds
// first: a short or lying reply makes the read fail (ok() turns false and
// stays so) instead of reaching past the bytes that arrived.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    std::uint64_t u64() { return take(8); }

    std::span<const std::uint8_t> span(std::size_t count) {
        if (!ok_ || count > bytes_.size() - at_) {
            ok_ = false;
            return {};
        }
        auto out = bytes_.subspan(at_, count);
        at_ += count;
        return out;
    }
    void skip(std::size_t count) { (void)span(count); }

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] std::size_t offset() const { return at_; }
    [[nodiscard]] std::size_t left() const { return ok_ ? bytes_.size() - at_ : 0; }

private:
    std::uint64_t take(std::size_t count) {
        const auto bytes = span(count);
        std::uint64_t value = 0;
        for (std::size_t i = bytes.size(); i > 0; --i) value = (value << 8) | bytes[i - 1];
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace lumiscan::smb1
