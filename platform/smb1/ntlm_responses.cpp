// SPDX-License-Identifier: MIT
#include "platform/smb1/ntlm_responses.h"

#include <algorithm>

#include "base/ignoring_case.h"
#include "platform/smb1/byte_writer.h"
#include "platform/smb1/des.h"

namespace lumiscan::smb1 {

namespace {

char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int more = 0;
    char32_t value = 0;
    if ((lead & 0xe0) == 0xc0) {
        more = 1;
        value = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        more = 2;
        value = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        more = 3;
        value = lead & 0x07;
    } else {
        return 0xfffd;
    }
    for (int i = 0; i < more; ++i) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xc0) != 0x80) return 0xfffd;
        value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3f);
    }
    return value > 0x10ffff ? 0xfffd : value;
}

void append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) { appendBytes(out, bytes); }

}  // namespace

std::vector<std::uint8_t> utf16le(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t c = nextCodePoint(text, at);
        auto unit = [&out](char32_t u) {
            out.push_back(static_cast<std::uint8_t>(u & 0xff));
            out.push_back(static_cast<std::uint8_t>((u >> 8) & 0xff));
        };
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(0xd800 + (c >> 10));
            unit(0xdc00 + (c & 0x3ff));
        } else {
            unit(c);
        }
    }
    return out;
}

Digest16 lmHash(std::string_view password) {
    std::array<std::uint8_t, 14> key{};
    const std::string upper = upperCaseAscii(password);
    std::copy_n(upper.begin(), std::min<std::size_t>(upper.size(), key.size()), key.begin());
    static constexpr DesBlock kMagic = {'K', 'G', 'S', '!', '@', '#', '$', '%'};
    Digest16 hash{};
    const DesBlock first = desEncrypt7(key.data(), kMagic);
    const DesBlock second = desEncrypt7(key.data() + 7, kMagic);
    std::copy(first.begin(), first.end(), hash.begin());
    std::copy(second.begin(), second.end(), hash.begin() + 8);
    return hash;
}

Digest16 ntHash(std::string_view password) { return md4(utf16le(password)); }

Response24 responseFromHash(const Digest16& hash, const Challenge8& challenge) {
    std::array<std::uint8_t, 21> key{};
    std::copy(hash.begin(), hash.end(), key.begin());
    Response24 out{};
    for (int part = 0; part < 3; ++part) {
        const DesBlock block = desEncrypt7(key.data() + 7 * part, challenge);
        std::copy(block.begin(), block.end(), out.begin() + 8 * part);
    }
    return out;
}

Digest16 ntlmV2Hash(std::string_view password, std::string_view user, std::string_view domain) {
    const Digest16 nt = ntHash(password);
    // MS-NLMP upper-cases the user with the full Unicode rules; the boxes'
    // user names are ASCII.
    return hmacMd5(nt, utf16le(upperCaseAscii(user) + std::string(domain)));
}

Response24 lmV2Response(const Digest16& v2Hash, const Challenge8& server, const Challenge8& client) {
    std::vector<std::uint8_t> message(server.begin(), server.end());
    append(message, client);
    const Digest16 proof = hmacMd5(v2Hash, message);
    Response24 out{};
    std::copy(proof.begin(), proof.end(), out.begin());
    std::copy(client.begin(), client.end(), out.begin() + 16);
    return out;
}

std::vector<std::uint8_t> ntlmV2Response(const Digest16& v2Hash, const Challenge8& server, const Challenge8& client,
                                         std::uint64_t fileTime, std::span<const std::uint8_t> targetInfo) {
    std::vector<std::uint8_t> blob = {0x01, 0x01, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) blob.push_back(static_cast<std::uint8_t>(fileTime >> (8 * i)));
    append(blob, client);
    blob.resize(blob.size() + 4, 0);
    append(blob, targetInfo);
    blob.resize(blob.size() + 4, 0);

    std::vector<std::uint8_t> message(server.begin(), server.end());
    append(message, blob);
    const Digest16 proof = hmacMd5(v2Hash, message);
    std::vector<std::uint8_t> out(proof.begin(), proof.end());
    append(out, blob);
    return out;
}

}  // namespace lumiscan::smb1
