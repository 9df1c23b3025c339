// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/smb1/smb1_outcome.h"
#include "platform/tcp_stream.h"

namespace lumiscan::smb1 {

// The 4-byte framing both ports share (RFC 1002 session messages; port 445
// frames the same way without the session request), over one stream.
class SessionTransport {
public:
    // No frame of a server is taken beyond this: we ask for small buffers,
    // so a larger length is a lie or an attack.
    static constexpr std::size_t kMaxFrame = 0x20000;

    explicit SessionTransport(std::unique_ptr<platform::TcpStream> stream) : stream_(std::move(stream)) {}

    // The NetBIOS session request to "*SMBSERVER" (suffix 0x20), as port
    // 139 needs before any SMB. ok on a positive response; refused on a
    // negative one.
    Smb1Outcome startNetbiosSession(platform::TcpStream::Deadline deadline);

    Smb1Outcome send(std::span<const std::uint8_t> message, platform::TcpStream::Deadline deadline);

    // The next session message; keep-alives are skipped. `message` then
    // holds the SMB bytes without the framing.
    Smb1Outcome receive(std::vector<std::uint8_t>& message, platform::TcpStream::Deadline deadline);

    // True when the last failure was the peer closing the connection.
    [[nodiscard]] bool peerClosed() const { return peerClosed_; }

    void close();

private:
    Smb1Outcome readExactly(std::span<std::uint8_t> into, platform::TcpStream::Deadline deadline);
    Smb1Outcome outcomeOf(platform::TcpStream::Status status);

    std::unique_ptr<platform::TcpStream> stream_;
    bool peerClosed_ = false;
};

// The 34-byte first-level encoding of a NetBIOS name (RFC 1001 14.1).
std::vector<std::uint8_t> encodeNetbiosName(std::string_view name, std::uint8_t suffix);

}  // namespace lumiscan::smb1
