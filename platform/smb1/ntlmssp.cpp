// SPDX-License-Identifier: MIT
#include "platform/smb1/ntlmssp.h"

#include <cstring>

#include "platform/smb1/byte_reader.h"
#include "platform/smb1/byte_writer.h"
#include "platform/smb1/smb1_replies.h"

namespace lumiscan::smb1 {

namespace {

constexpr std::uint8_t kSignature[8] = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};
constexpr std::uint16_t kAvEol = 0;
constexpr std::uint16_t kAvTimestamp = 7;

void signature(ByteWriter& w, std::uint32_t type) {
    w.append(kSignature);
    w.u32(type);
}

std::vector<std::uint8_t> textBytes(std::string_view text, bool unicode) {
    if (unicode) return utf16le(text);
    return {text.begin(), text.end()};
}

}  // namespace

std::vector<std::uint8_t> ntlmsspNegotiate() {
    using namespace ntlmssp_flag;
    ByteWriter w;
    signature(w, 1);
    w.u32(kUnicode | kOem | kRequestTarget | kNtlm | kExtendedSessionSecurity | k128 | k56);
    // No domain or workstation supplied: both fields empty, offset past the header.
    for (int i = 0; i < 2; ++i) {
        w.u16(0);
        w.u16(0);
        w.u32(32);
    }
    return std::move(w.bytes());
}

std::optional<NtlmsspChallenge> parseNtlmsspChallenge(std::span<const std::uint8_t> blob) {
    ByteReader r(blob);
    const auto sig = r.span(8);
    if (!r.ok() || std::memcmp(sig.data(), kSignature, 8) != 0 || r.u32() != 2) return std::nullopt;
    NtlmsspChallenge out;
    const std::uint16_t nameLength = r.u16();
    r.skip(2);
    const std::uint32_t nameOffset = r.u32();
    out.flags = r.u32();
    const auto challenge = r.span(8);
    r.skip(8);
    std::uint16_t infoLength = 0;
    std::uint32_t infoOffset = 0;
    if (r.left() >= 8) {
        infoLength = r.u16();
        r.skip(2);
        infoOffset = r.u32();
    }
    if (!r.ok()) return std::nullopt;
    std::memcpy(out.serverChallenge.data(), challenge.data(), 8);
    auto field = [&blob](std::uint32_t offset, std::uint16_t length) -> std::optional<std::span<const std::uint8_t>> {
        if (offset > blob.size() || length > blob.size() - offset) return std::nullopt;
        return blob.subspan(offset, length);
    };
    const auto name = field(nameOffset, nameLength);
    const auto info = field(infoOffset, infoLength);
    if (!name || !info) return std::nullopt;
    const bool unicode = (out.flags & ntlmssp_flag::kUnicode) != 0;
    if (unicode) {
        std::vector<std::uint8_t> terminated(name->begin(), name->end());
        terminated.resize(terminated.size() + 2, 0);
        out.targetName = readString(terminated, 0, 0, true, false);
    } else {
        out.targetName.assign(name->begin(), name->end());
    }
    out.targetInfo.assign(info->begin(), info->end());
    ByteReader pairs(*info);
    while (pairs.left() >= 4) {
        const std::uint16_t id = pairs.u16();
        const std::uint16_t length = pairs.u16();
        const auto value = pairs.span(length);
        if (!pairs.ok() || id == kAvEol) break;
        if (id == kAvTimestamp && length == 8) out.timestamp = ByteReader(value).u64();
    }
    return out;
}

std::vector<std::uint8_t> ntlmsspAuthenticate(const NtlmsspAuthenticate& fields) {
    const bool unicode = (fields.flags & ntlmssp_flag::kUnicode) != 0;
    const std::vector<std::uint8_t> domain = textBytes(fields.domain, unicode);
    const std::vector<std::uint8_t> user = textBytes(fields.user, unicode);
    const std::vector<std::uint8_t> workstation = textBytes(fields.workstation, unicode);
    // No Version and no MIC: the payload starts right after the 64-byte
    // header, which MS-NLMP allows and Samba takes.
    constexpr std::uint32_t kPayloadAt = 64;
    ByteWriter w;
    signature(w, 3);
    std::uint32_t at = kPayloadAt;
    auto fieldOf = [&w, &at](std::size_t length) {
        w.u16(static_cast<std::uint16_t>(length));
        w.u16(static_cast<std::uint16_t>(length));
        w.u32(at);
        at += static_cast<std::uint32_t>(length);
    };
    fieldOf(fields.lmResponse.size());
    fieldOf(fields.ntResponse.size());
    fieldOf(domain.size());
    fieldOf(user.size());
    fieldOf(workstation.size());
    fieldOf(0);  // EncryptedRandomSessionKey: no key exchange
    w.u32(fields.flags);
    w.append(fields.lmResponse);
    w.append(fields.ntResponse);
    w.append(domain);
    w.append(user);
    w.append(workstation);
    return std::move(w.bytes());
}

}  // namespace lumiscan::smb1
