// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/share_problem.h"

namespace lumiscan::platform {

// Files on a device's disk share, named by UNC paths
// ("\\198.18.0.2\HDD_1\.systemfile\.codepages\codepage.950"), as Windows
// networking reaches them.
class ShareFiles {
public:
    virtual ~ShareFiles() = default;

    // Asks for a connection to the share that holds `uncPath`. An empty
    // user name and password ask for the login the share gives anyone
    // (the devices' shares are guest-writable).
    virtual bool connect(std::string_view uncPath, std::string_view user, std::string_view password) = 0;

    // Creates the file, or cuts an existing one to length zero, and writes
    // all of `bytes` to it; true when every step succeeded.
    virtual bool writeWholeFile(std::string_view uncPath, std::span<const std::uint8_t> bytes) = 0;

    virtual bool exists(std::string_view uncPath) = 0;

    // Why the last connect or write failed, where the platform can tell.
    [[nodiscard]] virtual ShareProblem lastProblem() const { return ShareProblem::None; }
};

}  // namespace lumiscan::platform
