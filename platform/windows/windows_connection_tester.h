// SPDX-License-Identifier: MIT
#pragma once

#include "platform/connection_tester.h"

namespace lumiscan::platform {

// WinINet's InternetCheckConnectionA with FLAG_ICC_FORCE_CONNECTION, which
// opens a TCP connection to the URL's host and port.
class WindowsConnectionTester final : public ConnectionTester {
public:
    bool acceptsConnection(const std::string& address, std::uint16_t port,
                           std::chrono::milliseconds timeout) override;
};

}  // namespace lumiscan::platform
