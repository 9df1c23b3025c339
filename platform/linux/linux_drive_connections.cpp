// SPDX-License-Identifier: MIT
#include "platform/linux/linux_drive_connections.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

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

std::string noFolderNotice(const std::string& uri) {
    return "The desktop mounted the share at " + uri +
           " but gives it no folder, as no gvfsd-fuse runs in this session: open that address in the file "
           "manager, or reach the files with 'gio list " +
           uri +
           "' and 'gio copy'. For a folder every program can open, install the package gvfs-fuse and log in "
           "again.";
}

std::optional<std::string> fuseFolderOf(const std::string& runtimeDirectory, const RemoteNameParts& share) {
    if (runtimeDirectory.empty()) return std::nullopt;
    namespace fs = std::filesystem;
    std::error_code error;
    constexpr std::string_view kind = "smb-share:";
    for (fs::directory_iterator it(fs::path(runtimeDirectory) / "gvfs", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, kind.size(), kind) != 0) continue;
        // The mount's keys, in any order: server=..., share=..., user=...
        bool server = false;
        bool shareName = false;
        std::string_view keys = std::string_view(name).substr(kind.size());
        while (!keys.empty()) {
            const std::string_view key = keys.substr(0, keys.find(','));
            keys.remove_prefix(std::min(keys.size(), key.size() + 1));
            const auto is = [&key](std::string_view field, const std::string& value) {
                return key.substr(0, field.size()) == field && equalIgnoringCase(key.substr(field.size()), value);
            };
            server = server || is("server=", share.host);
            shareName = shareName || is("share=", share.share);
        }
        if (server && shareName && it->is_directory(error)) return it->path().string();
    }
    return std::nullopt;
}

LinuxDriveConnections::LinuxDriveConnections(DriveStore store, std::unique_ptr<ShareAccessCheck> check,
                                             std::unique_ptr<ShareMounts> mounts, std::string runtimeDirectory)
    : store_(std::move(store)),
      check_(std::move(check)),
      mounts_(std::move(mounts)),
      runtimeDirectory_(std::move(runtimeDirectory)) {}

std::unique_ptr<LinuxDriveConnections> LinuxDriveConnections::forCurrentUser() {
    std::unique_ptr<ShareMounts> mounts;
    if (GvfsShareMounts::sessionBusPresent()) mounts = std::make_unique<GvfsShareMounts>();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return std::make_unique<LinuxDriveConnections>(DriveStore::forCurrentUser(), std::make_unique<SmbShareCheck>(),
                                                   std::move(mounts),
                                                   runtime != nullptr && runtime[0] == '/' ? runtime : "");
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
    if (mounts_ && !mounts_->mount(*share, user, password)) {
        mountNotice_ = mountRefusalNotice(mounts_->lastMountError());
    } else if (auto place = mountPlaceOf(letter); place && place->front() != '/') {
        mountNotice_ = noFolderNotice(*place);
    }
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
            if (other != letter && equalIgnoringCase(otherRemote, *remote)) sharedWithAnotherLetter = true;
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
    auto place = mounts_->mountPlace(*share);
    // GIO names the folder only when it knows the FUSE daemon; the folder
    // may be there all the same.
    if (place && place->front() != '/')
        if (auto folder = fuseFolderOf(runtimeDirectory_, *share)) return folder;
    return place;
}

}  // namespace lumiscan::platform
