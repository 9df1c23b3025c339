// SPDX-License-Identifier: MIT
#include "platform/linux/linux_drive_connections.h"

#include <strings.h>

#include "base/ignoring_case.h"
#include "platform/linux/gvfs_share_mounts.h"
#include "platform/linux/smb_share_check.h"

namespace lumiscan::platform {

namespace {

bool isLetter(char letter) { return letter >= 'A' && letter <= 'Z'; }

}  // namespace

std::string mountRefusalNotice(const std::string& sessionError) {
    std::string notice =
        "The drive is mapped, but the file manager does not show the share: the desktop refused to "
        "mount it";
    notice += sessionError.empty() ? "." : " (" + sessionError + ").";
    // Every box speaks SMB1 only, so that is the reason whatever words the
    // session found for it ("Software caused connection abort", mostly).
    notice +=
        "\nThe boxes speak only the old SMB1 protocol, which the desktop's SMB client refuses unless told "
        "otherwise. To let it mount them, add this line to the [global] section of ~/.smb/smb.conf (for you "
        "alone) or of /etc/samba/smb.conf (for everyone on this PC); the shares mapped after that show there:\n"
        "    client min protocol = NT1\n"
        "SMB1 is old and unencrypted: allow it only on a LAN you trust.";
    return notice;
}

LinuxDriveConnections::LinuxDriveConnections(DriveStore store, std::unique_ptr<ShareAccessCheck> check,
                                             std::unique_ptr<ShareMounts> mounts)
    : store_(std::move(store)), check_(std::move(check)), mounts_(std::move(mounts)) {}

std::unique_ptr<LinuxDriveConnections> LinuxDriveConnections::forCurrentUser() {
    std::unique_ptr<ShareMounts> mounts;
    if (GvfsShareMounts::sessionBusPresent()) mounts = std::make_unique<GvfsShareMounts>();
    return std::make_unique<LinuxDriveConnections>(DriveStore::forCurrentUser(), std::make_unique<SmbShareCheck>(),
                                                   std::move(mounts));
}

std::optional<std::string> LinuxDriveConnections::connectionOf(char letter) {
    if (!isLetter(letter)) return std::nullopt;
    return store_.connectionOf(letter);
}

DriveType LinuxDriveConnections::driveType(char letter) {
    return connectionOf(letter) ? DriveType::Remote : DriveType::NoRootDirectory;
}

bool LinuxDriveConnections::addConnection(char letter, const std::string& remoteName, const std::string& user,
                                          const std::string& password) {
    if (!isLetter(letter)) return false;
    // The name is checked again here: this is the last stop before it
    // becomes a URL, whoever the caller.
    auto share = parseRemoteName(remoteName);
    if (!share) return false;
    lastConnectProblem_ = ShareProblem::None;
    std::string address;
    if (auto it = addresses_.find(upperCaseAscii(share->host)); it != addresses_.end()) address = it->second;
    if (!check_->canOpenShare(*share, address, user, password)) {
        lastConnectProblem_ = check_->lastProblem();
        return false;
    }
    if (!store_.record(letter, remoteName)) return false;
    // The letter stands once recorded; a mount the session refuses only
    // means the file manager does not show it (the drive list says so).
    mountNotice_.clear();
    if (mounts_ && !mounts_->mount(*share, user, password))
        mountNotice_ = mountRefusalNotice(mounts_->lastMountError());
    return true;
}

void LinuxDriveConnections::noteHostAddress(const std::string& host, const std::string& address) {
    addresses_[upperCaseAscii(host)] = address;
}

bool LinuxDriveConnections::cancelConnection(char letter) {
    auto remote = connectionOf(letter);
    if (!remote) return false;
    if (mounts_) {
        auto share = parseRemoteName(*remote);
        bool sharedWithAnotherLetter = false;
        for (const auto& [other, otherRemote] : store_.read())
            if (other != letter && ::strcasecmp(otherRemote.c_str(), remote->c_str()) == 0)
                sharedWithAnotherLetter = true;
        // Not forced: a share with files open stays, and so does its letter.
        if (share && !sharedWithAnotherLetter && mounts_->isMounted(*share) && !mounts_->unmount(*share)) return false;
    }
    return store_.remove(letter);
}

std::optional<std::string> LinuxDriveConnections::mountPlaceOf(char letter) {
    if (!mounts_) return std::nullopt;
    auto remote = connectionOf(letter);
    if (!remote) return std::nullopt;
    auto share = parseRemoteName(*remote);
    if (!share) return std::nullopt;
    return mounts_->mountPlace(*share);
}

}  // namespace lumiscan::platform
