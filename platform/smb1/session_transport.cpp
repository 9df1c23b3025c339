// SPDX-License-Identifier: MIT
#include "platform/smb1/session_transport.h"

#include "platform/smb1/byte_writer.h"

namespace lumiscan::smb1 {

namespace {

constexpr std::uint8_t kSessionMessage = 0x00;
constexpr std::uint8_t kSessionRequest = 0x81;
constexpr std::uint8_t kPositiveResponse = 0x82;
constexpr std::uint8_t kNegativeResponse = 0x83;
constexpr std::uint8_t kRetargetResponse = 0x84;
constexpr std::uint8_t kKeepAlive = 0x85;

}  // namespace

std::vector<std::uint8_t> encodeNetbiosName(std::string_view name, std::uint8_t suffix) {
    std::uint8_t padded[16];
    for (std::size_t i = 0; i < 15; ++i) padded[i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
    padded[15] = suffix;
    std::vector<std::uint8_t> out = {32};
    for (const std::uint8_t c : padded) {
        out.push_back(static_cast<std::uint8_t>('A' + (c >> 4)));
        out.push_back(static_cast<std::uint8_t>('A' + (c & 0x0f)));
    }
    out.push_back(0);
    return out;
}

Smb1Outcome SessionTransport::outcomeOf(platform::TcpStream::Status status) {
    switch (status) {
        case platform::TcpStream::Status::ok: return Smb1Outcome::ok;
        case platform::TcpStream::Status::timedOut: return Smb1Outcome::timedOut;
        case platform::TcpStream::Status::closed: peerClosed_ = true; return Smb1Outcome::protocolError;
        case platform::TcpStream::Status::failed: return Smb1Outcome::protocolError;
    }
    return Smb1Outcome::protocolError;
}

Smb1Outcome SessionTransport::readExactly(std::span<std::uint8_t> into, platform::TcpStream::Deadline deadline) {
    while (!into.empty()) {
        if (!stream_) return Smb1Outcome::notConnected;
        std::size_t got = 0;
        const auto status = stream_->receiveSome(into, got, deadline);
        if (status != platform::TcpStream::Status::ok) return outcomeOf(status);
        if (got == 0 || got > into.size()) return Smb1Outcome::protocolError;
        into = into.subspan(got);
    }
    return Smb1Outcome::ok;
}

Smb1Outcome SessionTransport::startNetbiosSession(platform::TcpStream::Deadline deadline) {
    std::vector<std::uint8_t> request = {kSessionRequest, 0, 0, 68};
    // Samba takes the wildcard name whatever its own is, which spares a
    // name query for the box's NetBIOS name.
    const auto called = encodeNetbiosName("*SMBSERVER", 0x20);
    const auto calling = encodeNetbiosName("LUMISCAN", 0x00);
    appendBytes(request, called);
    appendBytes(request, calling);
    if (!stream_) return Smb1Outcome::notConnected;
    if (const auto status = stream_->sendAll(request, deadline); status != platform::TcpStream::Status::ok) {
        return outcomeOf(status);
    }
    std::uint8_t header[4];
    if (const auto outcome = readExactly(header, deadline); outcome != Smb1Outcome::ok) return outcome;
    const std::size_t length = (std::size_t(header[1] & 1) << 16) | (std::size_t(header[2]) << 8) | header[3];
    if (length > 64) return Smb1Outcome::protocolError;
    std::vector<std::uint8_t> rest(length);
    if (const auto outcome = readExactly(rest, deadline); outcome != Smb1Outcome::ok) return outcome;
    if (header[0] == kPositiveResponse) return Smb1Outcome::ok;
    if (header[0] == kNegativeResponse || header[0] == kRetargetResponse) return Smb1Outcome::noServer;
    return Smb1Outcome::protocolError;
}

Smb1Outcome SessionTransport::send(std::span<const std::uint8_t> message, platform::TcpStream::Deadline deadline) {
    if (!stream_) return Smb1Outcome::notConnected;
    if (message.size() > 0xFFFFFF) return Smb1Outcome::protocolError;
    std::vector<std::uint8_t> frame = {kSessionMessage, static_cast<std::uint8_t>(message.size() >> 16),
                                       static_cast<std::uint8_t>(message.size() >> 8),
                                       static_cast<std::uint8_t>(message.size())};
    appendBytes(frame, message);
    return outcomeOf(stream_->sendAll(frame, deadline));
}

Smb1Outcome SessionTransport::receive(std::vector<std::uint8_t>& message, platform::TcpStream::Deadline deadline) {
    // A server sending nothing but keep-alives is as good as silent.
    for (int frame = 0; frame < 64; ++frame) {
        std::uint8_t header[4];
        if (const auto outcome = readExactly(header, deadline); outcome != Smb1Outcome::ok) return outcome;
        // 24 bits of length: port 445's framing; port 139's 17 bits are
        // the same bytes with the upper seven zero.
        const std::size_t length = (std::size_t(header[1]) << 16) | (std::size_t(header[2]) << 8) | header[3];
        if (length > kMaxFrame) return Smb1Outcome::protocolError;
        message.assign(length, 0);
        if (const auto outcome = readExactly(message, deadline); outcome != Smb1Outcome::ok) return outcome;
        if (header[0] == kKeepAlive) continue;
        if (header[0] != kSessionMessage) return Smb1Outcome::protocolError;
        return Smb1Outcome::ok;
    }
    return Smb1Outcome::timedOut;
}

void SessionTransport::close() {
    if (stream_) stream_->close();
    stream_.reset();
}

}  // namespace lumiscan::smb1
