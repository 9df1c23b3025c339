// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

#include "platform/linux/share_mounts.h"

namespace lumiscan::platform {

// Mounts through GIO, which hands smb:// to the session's GVfs daemon: the
// share then shows in the file manager and in "gio mount -l". Needs the
// desktop session bus.
class GvfsShareMounts final : public ShareMounts {
public:
    // True when DBUS_SESSION_BUS_ADDRESS names a session bus.
    static bool sessionBusPresent();

    explicit GvfsShareMounts(std::chrono::seconds timeout = std::chrono::seconds(30)) : timeout_(timeout) {}

    bool mount(const RemoteNameParts& share, const std::string& user, const std::string& password) override;
    bool isMounted(const RemoteNameParts& share) override;
    bool unmount(const RemoteNameParts& share) override;
    std::optional<std::string> mountPlace(const RemoteNameParts& share) override;

    // How often the last mount was asked for a password; the answer is
    // given once and refused after, so this is at most 2.
    [[nodiscard]] int passwordQuestionsOfLastMount() const { return passwordQuestions_; }
    std::string lastMountError() override { return lastMountError_; }

private:
    std::string lastMountError_;
    std::chrono::seconds timeout_;
    int passwordQuestions_ = 0;
};

}  // namespace lumiscan::platform
