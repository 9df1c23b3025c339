// SPDX-License-Identifier: MIT
#pragma once

#include "platform/connection_tester.h"

namespace lumiscan::platform {

// A non-blocking Windows Sockets connect to the box's port, watched with
// select until the caller's time-out, as the Linux build does. WinINet's
// InternetCheckConnectionA would open the same TCP connection, but it
// leaves a port that drops packets to the system's SYN retries (over two
// minutes under Wine, whatever INTERNET_OPTION_CONNECT_TIMEOUT says), and
// the probe thread it blocks keeps the program from ending.
class WindowsConnectionTester final : public ConnectionTester {
public:
    bool acceptsConnection(const std::string& address, std::uint16_t port, std::chrono::milliseconds timeout) override;
};

}  // namespace lumiscan::platform
