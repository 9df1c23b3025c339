// SPDX-License-Identifier: MIT
#include "platform/smb1/smb1_replies.h"

#include "platform/smb1/byte_reader.h"
#include "platform/smb1/smb1_requests.h"

namespace lumiscan::smb1 {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::uint8_t kReplyFlag = 0x80;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

}  // namespace

bool Reply::ntStatus() const { return (flags2 & flags2::kNtStatus) != 0; }
bool Reply::unicode() const { return (flags2 & flags2::kUnicode) != 0; }

std::optional<Reply> parseReply(std::span<const std::uint8_t> message, std::uint8_t commandCode, std::uint16_t mid) {
    ByteReader r(message);
    const auto magic = r.span(4);
    if (!r.ok() || magic[0] != 0xFF || magic[1] != 'S' || magic[2] != 'M' || magic[3] != 'B') return std::nullopt;
    Reply reply;
    reply.command = r.u8();
    reply.status = r.u32();
    reply.flags = r.u8();
    reply.flags2 = r.u16();
    // A DOS error is its class (byte 0) and code (bytes 2 and 3); byte 1 is
    // reserved. Dropped here, a status is zero exactly when it says
    // success, which every caller's "status != 0" takes it to mean.
    if (!reply.ntStatus()) reply.status &= 0xFFFF00FFu;
    r.skip(2 + 8 + 2);  // PIDHigh, SecurityFeatures, Reserved
    reply.tid = r.u16();
    r.skip(2);  // PIDLow
    reply.uid = r.u16();
    reply.mid = r.u16();
    const std::uint8_t wordCount = r.u8();
    reply.words = r.span(std::size_t(wordCount) * 2);
    const std::uint16_t byteCount = r.u16();
    reply.bytesOffset = r.offset();
    reply.bytes = r.span(byteCount);
    if (!r.ok()) {
        // An error reply may come with no words and no byte count at all
        // (Samba 2.x for some errors): its status is still worth reading.
        if (message.size() >= kHeaderSize + 1 && message[kHeaderSize] == 0 && reply.status != 0) {
            reply.words = {};
            reply.bytes = {};
        } else {
            return std::nullopt;
        }
    }
    if ((reply.flags & kReplyFlag) == 0 || reply.command != commandCode || reply.mid != mid) return std::nullopt;
    return reply;
}

std::string readString(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bytesOffset, bool unicode,
                       bool aligned) {
    std::string out;
    if (at > bytes.size()) return out;
    if (!unicode) {
        for (std::size_t i = at; i < bytes.size() && bytes[i] != 0; ++i) out.push_back(static_cast<char>(bytes[i]));
        return out;
    }
    if (aligned && (bytesOffset + at) % 2 != 0) ++at;
    for (std::size_t i = at; i + 1 < bytes.size(); i += 2) {
        char32_t unit = bytes[i] | (char32_t(bytes[i + 1]) << 8);
        if (unit == 0) break;
        if (unit >= 0xd800 && unit < 0xdc00 && i + 3 < bytes.size()) {
            const char32_t low = bytes[i + 2] | (char32_t(bytes[i + 3]) << 8);
            if (low >= 0xdc00 && low < 0xe000) {
                unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            }
        }
        appendUtf8(out, unit >= 0xd800 && unit < 0xe000 ? 0xfffd : unit);
    }
    return out;
}

std::optional<NegotiateResponse> parseNegotiate(const Reply& reply) {
    ByteReader w(reply.words);
    NegotiateResponse out;
    const std::uint16_t dialect = w.u16();
    if (!w.ok()) return std::nullopt;
    // We offer one dialect: index 0 is it, 0xFFFF is "none of them".
    out.dialectAccepted = dialect == 0;
    if (!out.dialectAccepted) return dialect == 0xFFFF ? std::optional(out) : std::nullopt;
    if (reply.words.size() != 17 * 2) return std::nullopt;  // an older dialect's layout
    out.securityMode = w.u8();
    w.skip(2 + 2);  // MaxMpxCount, MaxNumberVcs
    out.maxBufferSize = w.u32();
    w.skip(4);  // MaxRawSize
    out.sessionKey = w.u32();
    out.capabilities = w.u32();
    w.skip(8 + 2);  // SystemTime, ServerTimeZone
    const std::uint8_t challengeLength = w.u8();
    if (!w.ok()) return std::nullopt;
    out.extendedSecurity = (out.capabilities & capability::kExtendedSecurity) != 0;
    ByteReader b(reply.bytes);
    if (out.extendedSecurity) {
        b.skip(16);  // ServerGUID
        if (!b.ok()) return std::nullopt;
        const auto blob = b.span(b.left());
        out.securityBlob.assign(blob.begin(), blob.end());
        return out;
    }
    const auto challenge = b.span(challengeLength);
    if (!b.ok()) return std::nullopt;
    out.challenge.assign(challenge.begin(), challenge.end());
    // Samba puts the domain right after the challenge, unaligned, and in
    // Unicode whenever it offers Unicode, whatever the reply's Flags2 say.
    out.domain =
        readString(reply.bytes, b.offset(), reply.bytesOffset, (out.capabilities & capability::kUnicode) != 0, false);
    return out;
}

std::optional<SessionSetupResponse> parseSessionSetup(const Reply& reply) {
    ByteReader w(reply.words);
    SessionSetupResponse out;
    if (reply.words.empty()) return out;  // an error reply
    w.skip(4);                            // AndX
    out.guest = (w.u16() & 1) != 0;
    if (reply.words.size() >= 4 * 2) {
        const std::uint16_t blobLength = w.u16();
        ByteReader b(reply.bytes);
        const auto blob = b.span(blobLength);
        if (!b.ok()) return std::nullopt;
        out.securityBlob.assign(blob.begin(), blob.end());
    }
    if (!w.ok()) return std::nullopt;
    return out;
}

std::optional<std::uint16_t> parseNtCreate(const Reply& reply) {
    ByteReader w(reply.words);
    w.skip(4 + 1);  // AndX, OplockLevel
    const std::uint16_t fid = w.u16();
    if (!w.ok() || reply.words.size() < 34 * 2) return std::nullopt;
    return fid;
}

std::optional<std::uint32_t> parseWrite(const Reply& reply) {
    ByteReader w(reply.words);
    w.skip(4);
    const std::uint16_t count = w.u16();
    w.skip(2);  // Available
    // MS-SMB's CountHigh sits in the reserved words; the boxes send zero.
    const std::uint16_t countHigh = w.u16();
    if (!w.ok()) return std::nullopt;
    return std::uint32_t(count) | (std::uint32_t(countHigh) << 16);
}

std::optional<std::uint32_t> parseQueryInformation(const Reply& reply) {
    ByteReader w(reply.words);
    w.skip(2 + 4);  // FileAttributes, LastWriteTime
    const std::uint32_t size = w.u32();
    if (!w.ok()) return std::nullopt;
    return size;
}

}  // namespace lumiscan::smb1
