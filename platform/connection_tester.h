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
    // within `timeout`. Never throws; any failure is a plain false. Returns
    // by `timeout` whatever the box does: the check's probe threads are
    // joined when the program ends, so a test left to the system's own
    // connect retries would hold the program for minutes.
    virtual bool acceptsConnection(const std::string& address, std::uint16_t port,
                                   std::chrono::milliseconds timeout) = 0;
};

}  // namespace lumiscan::platform
