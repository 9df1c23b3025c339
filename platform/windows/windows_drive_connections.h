// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/drive_connections.h"

namespace lumiscan::platform {

// Drive letters through Windows networking (WNet*) and GetDriveTypeA.
// Connections are made with CONNECT_UPDATE_PROFILE, so they come back at the
// next logon, and cancelled without forcing, so open files keep a letter.
class WindowsDriveConnections final : public DriveConnections {
public:
    static std::unique_ptr<WindowsDriveConnections> forCurrentUser() {
        return std::make_unique<WindowsDriveConnections>();
    }

    std::optional<std::string> connectionOf(char letter) override;
    DriveType driveType(char letter) override;
    bool addConnection(char letter, const std::string& remoteName, const std::string& user,
                       const std::string& password) override;
    bool cancelConnection(char letter) override;

    // Windows shows the share under the letter itself: nothing more to say.
    std::optional<std::string> mountPlaceOf(char) override { return std::nullopt; }
    [[nodiscard]] ShareProblem lastConnectProblem() const override { return lastConnectProblem_; }

private:
    ShareProblem lastConnectProblem_ = ShareProblem::None;
};

}  // namespace lumiscan::platform
