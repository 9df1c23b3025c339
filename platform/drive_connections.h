// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "platform/share_problem.h"

namespace lumiscan::platform {

// Kinds of drive letter, numbered as the drive-letter list expects them.
enum class DriveType : int {
    Unknown = 0,
    NoRootDirectory = 1,  // letter not in use
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// Persistent network connections of the drive letters A to Z.
class DriveConnections {
public:
    virtual ~DriveConnections() = default;
    // The remote name "\\host\share" of the letter's connection, or nothing.
    virtual std::optional<std::string> connectionOf(char letter) = 0;
    virtual DriveType driveType(char letter) = 0;
    // Connects `letter` to `remoteName` with the given credentials and
    // remembers it; false when the share refuses or cannot be reached.
    virtual bool addConnection(char letter, const std::string& remoteName, const std::string& user,
                               const std::string& password) = 0;
    // The box's IPv4 address behind the host name of the remote names that
    // follow, as the discovery found it: for a platform whose own client
    // reaches a share by address when the name does not resolve.
    virtual void noteHostAddress(const std::string& /*host*/, const std::string& /*address*/) {}
    // False when the letter has no connection or it cannot be removed.
    virtual bool cancelConnection(char letter) = 0;
    // Where the letter's share can be opened in the user's desktop session
    // (a folder or a URL), on a platform that mounts shares there; nothing
    // elsewhere, and when it is not mounted.
    virtual std::optional<std::string> mountPlaceOf(char /*letter*/) { return std::nullopt; }
    // Why the share of the last addConnection is not where the user's file
    // manager shows shares, for the user: "" when it is, or when the
    // platform has no such place.
    [[nodiscard]] virtual std::string mountNotice() const { return {}; }
    // Whether a mapped share shows in the user's file manager at all; false
    // where a mapping is a record and a checked share only (Linux without a
    // desktop session).
    [[nodiscard]] virtual bool desktopShowsShares() const { return true; }
    // Why the last addConnection failed, where the platform can tell.
    [[nodiscard]] virtual ShareProblem lastConnectProblem() const { return ShareProblem::None; }
};

}  // namespace lumiscan::platform
