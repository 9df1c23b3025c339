// SPDX-License-Identifier: MIT
#pragma once

#include "platform/connection_tester.h"

namespace lumiscan::platform {

// A plain TCP connect, closed again at once: all the check needs to know
// is that the box's web server takes connections.
class LinuxConnectionTester final : public ConnectionTester {
public:
    bool acceptsConnection(const std::string& address, std::uint16_t port, std::chrono::milliseconds timeout) override;
};

}  // namespace lumiscan::platform
