// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace lumiscan::platform {

// A yes/no test that something accepts a TCP connection, used to tell
// whether a box still answers before anything is started against it.
class ConnectionTester {
public:
    virtual ~ConnectionTester() = default;
    // True when `address` (dotted IPv4 text) accepts a connection on `port`
    // within `timeout`. Never throws; any failure is a plain false.
    virtual bool acceptsConnection(const std::string& address, std::uint16_t port,
                                   std::chrono::milliseconds timeout) = 0;
};

}  // namespace lumiscan::platform
