// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/drive_connections.h"
#include "platform/linux/drive_store.h"
#include "platform/linux/share_access_check.h"
#include "platform/linux/share_mounts.h"

namespace lumiscan::platform {

// Drive letters on Linux, which has none of its own: a letter is a record
// in the user's DriveStore ("Z: \\host\share"), made only after the share
// let the user in, and, in a desktop session, a GVfs mount of the share
// so the file manager shows it. No password is kept anywhere.
class LinuxDriveConnections final : public DriveConnections {
public:
    // `mounts` may be null: records only, no desktop mounts.
    // `runtimeDirectory` is the session's $XDG_RUNTIME_DIR, where GVfs's
    // FUSE daemon gives each mount a folder ("" for none).
    LinuxDriveConnections(DriveStore store, std::unique_ptr<ShareAccessCheck> check,
                          std::unique_ptr<ShareMounts> mounts, std::string runtimeDirectory = {});
    // The user's own store, libsmbclient for the check, and GVfs mounts
    // when a session bus is there.
    static std::unique_ptr<LinuxDriveConnections> forCurrentUser();

    std::optional<std::string> connectionOf(char letter) override;
    // Letters with a record are network drives; all others are free.
    DriveType driveType(char letter) override;
    bool addConnection(char letter, const std::string& remoteName, const std::string& user,
                       const std::string& password) override;
    bool cancelConnection(char letter) override;

    // Where the letter's share is mounted in the desktop session, if it is:
    // its folder when there is one, else the mount's smb:// URI.
    std::optional<std::string> mountPlaceOf(char letter) override;
    std::string mountNotice() const override { return mountNotice_; }
    // Only GVfs, in a desktop session, puts a share where a file manager
    // shows it.
    [[nodiscard]] bool desktopShowsShares() const override { return mounts_ != nullptr; }
    void noteHostAddress(const std::string& host, const std::string& address) override;
    [[nodiscard]] ShareProblem lastConnectProblem() const override { return lastConnectProblem_; }
    [[nodiscard]] const DriveStore& store() const { return store_; }

private:
    std::map<std::string, std::string> addresses_;  // by host name, upper case
    ShareProblem lastConnectProblem_ = ShareProblem::None;
    DriveStore store_;
    std::unique_ptr<ShareAccessCheck> check_;
    std::unique_ptr<ShareMounts> mounts_;
    std::string mountNotice_;
    std::string runtimeDirectory_;
};

// The text that tells why the desktop did not mount a share our own client
// reached, from the session's error. The boxes speak only SMB1, which the
// desktop's client (its own context, from the Samba configuration files)
// refuses unless a file allows it: the notice names the line and the
// files, and nothing here ever writes them.
std::string mountRefusalNotice(const std::string& sessionError);

// The text that tells where a share mounted without a folder is reached:
// the session runs no gvfsd-fuse, so only GIO's programs (the file manager,
// gio) see the mount at `uri`.
std::string noFolderNotice(const std::string& uri);

// The folder GVfs's FUSE daemon gives the share under `runtimeDirectory`
// (".../gvfs/smb-share:server=box-1,share=hdd_1", its names in lower
// case), if it is there.
std::optional<std::string> fuseFolderOf(const std::string& runtimeDirectory, const RemoteNameParts& share);

}  // namespace lumiscan::platform
