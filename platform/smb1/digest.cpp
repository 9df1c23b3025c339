// SPDX-License-Identifier: MIT
// MD4 (RFC 1320), MD5 (RFC 1321) and HMAC-MD5 (RFC 2104). Only ever run
// over passwords and a few hundred bytes of login: no speed wanted.
#include <cstring>
#include <vector>

#include "platform/smb1/digest.h"

namespace lumiscan::smb1 {

namespace {

std::uint32_t rotl(std::uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

std::vector<std::uint8_t> padded(std::span<const std::uint8_t> message) {
    std::vector<std::uint8_t> data(message.begin(), message.end());
    const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
    data.push_back(0x80);
    while (data.size() % 64 != 56) data.push_back(0);
    for (int i = 0; i < 8; ++i) data.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return data;
}

std::uint32_t wordAt(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

Digest16 digestOf(const std::uint32_t (&state)[4]) {
    Digest16 out{};
    for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(state[i / 4] >> (8 * (i % 4)));
    return out;
}

}  // namespace

Digest16 md4(std::span<const std::uint8_t> message) {
    std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto data = padded(message);
    for (std::size_t block = 0; block < data.size(); block += 64) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i) x[i] = wordAt(&data[block + 4 * i]);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        auto f = [](std::uint32_t x1, std::uint32_t y, std::uint32_t z) { return (x1 & y) | (~x1 & z); };
        auto g = [](std::uint32_t x1, std::uint32_t y, std::uint32_t z) { return (x1 & y) | (x1 & z) | (y & z); };
        auto hh = [](std::uint32_t x1, std::uint32_t y, std::uint32_t z) { return x1 ^ y ^ z; };
        static constexpr int kRound1[4] = {3, 7, 11, 19};
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t t = rotl(a + f(b, c, d) + x[i], kRound1[i % 4]);
            a = d;
            d = c;
            c = b;
            b = t;
        }
        static constexpr int kRound2[4] = {3, 5, 9, 13};
        static constexpr int kOrder2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t t = rotl(a + g(b, c, d) + x[kOrder2[i]] + 0x5a827999, kRound2[i % 4]);
            a = d;
            d = c;
            c = b;
            b = t;
        }
        static constexpr int kRound3[4] = {3, 9, 11, 15};
        static constexpr int kOrder3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t t = rotl(a + hh(b, c, d) + x[kOrder3[i]] + 0x6ed9eba1, kRound3[i % 4]);
            a = d;
            d = c;
            c = b;
            b = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    return digestOf(h);
}

Digest16 md5(std::span<const std::uint8_t> message) {
    static constexpr std::uint32_t kSine[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static constexpr int kShift[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
    std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto data = padded(message);
    for (std::size_t block = 0; block < data.size(); block += 64) {
        std::uint32_t m[16];
        for (int i = 0; i < 16; ++i) m[i] = wordAt(&data[block + 4 * i]);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f = 0;
            int g = 0;
            switch (i / 16) {
                case 0:
                    f = (b & c) | (~b & d);
                    g = i;
                    break;
                case 1:
                    f = (d & b) | (~d & c);
                    g = (5 * i + 1) % 16;
                    break;
                case 2:
                    f = b ^ c ^ d;
                    g = (3 * i + 5) % 16;
                    break;
                default:
                    f = c ^ (b | ~d);
                    g = (7 * i) % 16;
                    break;
            }
            const std::uint32_t next = b + rotl(a + f + kSine[i] + m[g], kShift[(i / 16) * 4 + i % 4]);
            a = d;
            d = c;
            c = b;
            b = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    return digestOf(h);
}

Digest16 hmacMd5(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    std::uint8_t block[64] = {};
    if (key.size() > 64) {
        const Digest16 hashed = md5(key);
        std::memcpy(block, hashed.data(), hashed.size());
    } else if (!key.empty()) {
        std::memcpy(block, key.data(), key.size());
    }
    std::vector<std::uint8_t> inner(64 + message.size());
    for (int i = 0; i < 64; ++i) inner[i] = block[i] ^ 0x36;
    std::copy(message.begin(), message.end(), inner.begin() + 64);
    const Digest16 innerDigest = md5(inner);
    std::uint8_t outer[64 + 16];
    for (int i = 0; i < 64; ++i) outer[i] = block[i] ^ 0x5c;
    std::memcpy(outer + 64, innerDigest.data(), innerDigest.size());
    return md5(outer);
}

}  // namespace lumiscan::smb1
