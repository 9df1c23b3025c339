// SPDX-License-Identifier: MIT
#pragma once

#include "platform/tcp_connector.h"

namespace lumiscan::platform {

// Connects non-blocking sockets, waiting for the handshake no longer than
// the deadline.
class LinuxTcpConnector final : public TcpConnector {
public:
    Result connect(std::string_view ipv4, std::uint16_t port, TcpStream::Deadline deadline) override;
};

}  // namespace lumiscan::platform
