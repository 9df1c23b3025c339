// SPDX-License-Identifier: MIT
#include "platform/windows/windows_drive_connections.h"

#include <windows.h>
#include <winnetwk.h>

#include "platform/windows/windows_net_errors.h"

namespace lumiscan::platform {

namespace {

std::string letterText(char letter) { return std::string(1, letter) + ":"; }

}  // namespace

std::optional<std::string> WindowsDriveConnections::connectionOf(char letter) {
    const std::string local = letterText(letter);
    char remote[256] = {};
    DWORD size = sizeof remote;
    // Anything but success, a name too long for the buffer included, means
    // the letter counts as not connected.
    if (::WNetGetConnectionA(local.c_str(), remote, &size) != NO_ERROR) return std::nullopt;
    return std::string(remote);
}

DriveType WindowsDriveConnections::driveType(char letter) {
    const std::string root = letterText(letter) + "\\";
    const UINT type = ::GetDriveTypeA(root.c_str());
    if (type > static_cast<UINT>(DriveType::RamDisk)) return DriveType::Unknown;
    return static_cast<DriveType>(type);
}

bool WindowsDriveConnections::addConnection(char letter, const std::string& remoteName, const std::string& user,
                                            const std::string& password) {
    std::string local = letterText(letter);
    std::string remote = remoteName;
    NETRESOURCEA resource{};
    resource.dwType = RESOURCETYPE_DISK;
    resource.lpLocalName = local.data();
    resource.lpRemoteName = remote.data();
    resource.lpProvider = nullptr;
    const DWORD rc = ::WNetAddConnection2A(&resource, password.c_str(), user.c_str(), CONNECT_UPDATE_PROFILE);
    lastConnectProblem_ = shareProblemOfNetError(rc);
    return rc == NO_ERROR;
}

bool WindowsDriveConnections::cancelConnection(char letter) {
    const std::string local = letterText(letter);
    return ::WNetCancelConnection2A(local.c_str(), CONNECT_UPDATE_PROFILE, FALSE) == NO_ERROR;
}

}  // namespace lumiscan::platform
