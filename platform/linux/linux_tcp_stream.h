// SPDX-License-Identifier: MIT
#pragma once

#include "platform/tcp_stream.h"

namespace lumiscan::platform {

// A connected non-blocking socket; every wait is a poll bounded by the
// caller's deadline.
class LinuxTcpStream final : public TcpStream {
public:
    explicit LinuxTcpStream(int fd) : fd_(fd) {}
    ~LinuxTcpStream() override;
    LinuxTcpStream(const LinuxTcpStream&) = delete;
    LinuxTcpStream& operator=(const LinuxTcpStream&) = delete;

    Status sendAll(std::span<const std::uint8_t> bytes, Deadline deadline) override;
    Status receiveSome(std::span<std::uint8_t> into, std::size_t& received, Deadline deadline) override;
    void close() override;

private:
    int fd_;
};

}  // namespace lumiscan::platform
