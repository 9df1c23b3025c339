// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

#include "platform/linux/linux_tcp_connector.h"
#include "platform/linux/share_access_check.h"
#include "platform/linux/smb_route.h"
#include "platform/linux/system_random_source.h"
#include "platform/smb1/smb1_share_files.h"

namespace lumiscan::platform {

// The check of a share: the box is first asked what it offers; one with a
// raw challenge (the boxes' Samba 2.x) is logged in to by our own SMB1
// client, any other through libsmbclient with a fresh context per attempt,
// so every attempt is its own connection and nothing is cached between
// attempts.
class SmbShareCheck final : public ShareAccessCheck {
public:
    // The user name sent for guest access. With empty credentials the
    // library would quietly log in anonymously instead, which a server set
    // to map unknown users to its guest account ("map to guest = Bad
    // User") does not treat as a guest.
    static constexpr const char* kGuestUser = "guest";

    explicit SmbShareCheck(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) : timeout_(timeout) {}
    bool canOpenShare(const RemoteNameParts& share, const std::string& address, const std::string& user,
                      const std::string& password) override;
    [[nodiscard]] ShareProblem lastProblem() const override { return lastProblem_; }

private:
    bool openThroughLibrary(const RemoteNameParts& share, const std::string& user, const std::string& password);

    std::chrono::milliseconds timeout_;
    ShareProblem lastProblem_ = ShareProblem::None;
    // Kept between checks so that Connect's attempts in a row do not each
    // send a refused password to the box (it may lock the account).
    LinuxTcpConnector connector_;
    SystemRandomSource random_;
    smb1::Smb1ShareFiles own_{connector_, random_};
    SmbRouteCache routes_;
};

}  // namespace lumiscan::platform
