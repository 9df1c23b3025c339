// SPDX-License-Identifier: MIT
#pragma once

#include <set>
#include <string>

#include "platform/share_files.h"
#include "platform/smb1/smb1_share_files.h"
#include "platform/windows/windows_random_source.h"
#include "platform/windows/windows_tcp_connector.h"

namespace lumiscan::platform {

// Files on a box's share through Windows networking: a connection without
// a drive letter (WNetAddConnection2A), then plain file calls on the UNC
// path. Windows 10 and 11 mostly come without the SMB1 client the boxes
// need; when Windows' own path cannot reach a share, the same bytes go
// through our own SMB1 client instead, and so does every later call for
// that share.
class WindowsShareFiles final : public ShareFiles {
public:
    bool connect(std::string_view uncPath, std::string_view user, std::string_view password) override;
    bool writeWholeFile(std::string_view uncPath, std::span<const std::uint8_t> bytes) override;
    bool exists(std::string_view uncPath) override;

    [[nodiscard]] ShareProblem lastProblem() const override { return lastProblem_; }

private:
    bool ownClientHolds(std::string_view uncPath) const;
    void takeOwnClientFor(std::string_view uncPath);

    ShareProblem lastProblem_ = ShareProblem::None;
    WindowsTcpConnector connector_;
    WindowsRandomSource random_;
    smb1::Smb1ShareFiles own_{connector_, random_};
    std::set<std::string> ownClientShares_;  // "\\host\share", upper case
};

// "\\host\share" of a UNC path "\\host\share\folder\file"; the path itself
// when it has no part after the share.
std::string shareOfUncPath(std::string_view uncPath);

}  // namespace lumiscan::platform
