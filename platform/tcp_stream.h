// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lumiscan::platform {

// One TCP connection a TcpConnector opened. Every call waits at most until
// its deadline: a box that stops answering in the middle of a transfer
// must not hold the program.
class TcpStream {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    enum class Status {
        ok,
        timedOut,  // the deadline passed first
        closed,    // the peer ended the connection
        failed,    // any other socket error (reset, unreachable, ...)
    };

    virtual ~TcpStream() = default;

    // Sends every byte, or reports why not.
    virtual Status sendAll(std::span<const std::uint8_t> bytes, Deadline deadline) = 0;

    // Waits for at least one byte and stores up to `into.size()` of what
    // has arrived; `received` is their count (0 unless ok).
    virtual Status receiveSome(std::span<std::uint8_t> into, std::size_t& received, Deadline deadline) = 0;

    // Ends the connection; later calls report `closed`.
    virtual void close() = 0;
};

}  // namespace lumiscan::platform
