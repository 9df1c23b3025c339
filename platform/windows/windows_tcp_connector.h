// SPDX-License-Identifier: MIT
#pragma once

#include "platform/tcp_connector.h"

namespace lumiscan::platform {

// Connects non-blocking Winsock sockets, waiting for the handshake no
// longer than the deadline. Starts Winsock itself, as the network stack
// does, so it works whichever part of the program comes first.
class WindowsTcpConnector final : public TcpConnector {
public:
    WindowsTcpConnector();
    ~WindowsTcpConnector() override;
    WindowsTcpConnector(const WindowsTcpConnector&) = delete;
    WindowsTcpConnector& operator=(const WindowsTcpConnector&) = delete;

    Result connect(std::string_view ipv4, std::uint16_t port, TcpStream::Deadline deadline) override;

private:
    bool started_ = false;
};

}  // namespace lumiscan::platform
