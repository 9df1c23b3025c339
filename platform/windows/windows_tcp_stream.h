// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/tcp_stream.h"

namespace lumiscan::platform {

// A connected non-blocking Winsock socket; every wait is a select bounded
// by the caller's deadline. The socket is kept as its integer value so
// this header needs no Winsock header.
class WindowsTcpStream final : public TcpStream {
public:
    explicit WindowsTcpStream(std::uintptr_t socket) : socket_(socket) {}
    ~WindowsTcpStream() override;
    WindowsTcpStream(const WindowsTcpStream&) = delete;
    WindowsTcpStream& operator=(const WindowsTcpStream&) = delete;

    Status sendAll(std::span<const std::uint8_t> bytes, Deadline deadline) override;
    Status receiveSome(std::span<std::uint8_t> into, std::size_t& received, Deadline deadline) override;
    void close() override;

private:
    std::uintptr_t socket_;
    bool open_ = true;
};

}  // namespace lumiscan::platform
