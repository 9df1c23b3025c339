// SPDX-License-Identifier: MIT
#include "base/parse_ipv4.h"

#include <charconv>
#include <cstring>

namespace lumiscan {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One number at `p`; advances p. False on no digits or overflow past 32 bits.
bool parseNumber(std::string_view text, std::size_t& p, std::uint64_t& value) {
    unsigned base = 10;
    if (p < text.size() && text[p] == '0') {
        if (p + 1 < text.size() && (text[p + 1] == 'x' || text[p + 1] == 'X')) {
            base = 16;
            p += 2;
        } else {
            base = 8;
        }
    }
    std::size_t start = p;
    value = 0;
    while (p < text.size()) {
        char c = text[p];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else break;
        if (digit >= base) return false;
        value = value * base + digit;
        if (value > 0xFFFFFFFFull) return false;
        ++p;
    }
    // "0x" alone is no number; a lone "0" is.
    return p > start || (base == 8 && p == start);
}

}  // namespace

bool parseIpv4(std::string_view text, std::uint32_t* out) {
    std::uint64_t parts[4] = {};
    int count = 0;
    std::size_t p = 0;
    while (true) {
        if (count == 4) return false;
        if (!parseNumber(text, p, parts[count])) return false;
        ++count;
        if (p < text.size() && text[p] == '.') {
            if (parts[count - 1] > 255) return false;
            ++p;
            continue;
        }
        break;
    }
    for (; p < text.size(); ++p)
        if (!isSpace(text[p])) return false;

    std::uint64_t address = 0;
    switch (count) {
        case 1: address = parts[0]; break;
        case 2:
            if (parts[1] > 0xFFFFFF) return false;
            address = (parts[0] << 24) | parts[1];
            break;
        case 3:
            if (parts[2] > 0xFFFF) return false;
            address = (parts[0] << 24) | (parts[1] << 16) | parts[2];
            break;
        default:
            if (parts[3] > 255) return false;
            address = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
    }
    if (out) {
        const unsigned char bytes[4] = {static_cast<unsigned char>(address >> 24),
                                        static_cast<unsigned char>(address >> 16),
                                        static_cast<unsigned char>(address >> 8), static_cast<unsigned char>(address)};
        std::memcpy(out, bytes, 4);
    }
    return true;
}

std::optional<std::array<std::uint8_t, 4>> parseDottedQuad(std::string_view text) {
    std::array<std::uint8_t, 4> octets{};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) {
            if (p == end || *p != '.') return std::nullopt;
            ++p;
        }
        unsigned value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || next == p || next - p > 3 || value > 255) return std::nullopt;
        octets[i] = static_cast<std::uint8_t>(value);
        p = next;
    }
    if (p != end) return std::nullopt;
    return octets;
}

}  // namespace lumiscan
