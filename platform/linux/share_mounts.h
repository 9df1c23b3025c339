// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "base/remote_name.h"

namespace lumiscan::platform {

// Mounts of shares in the user's desktop session, where the file manager
// shows them.
class ShareMounts {
public:
    virtual ~ShareMounts() = default;
    // True when the share is mounted afterwards (it may have been already).
    virtual bool mount(const RemoteNameParts& share, const std::string& user, const std::string& password) = 0;
    virtual bool isMounted(const RemoteNameParts& share) = 0;
    // Without forcing: false when the share stays mounted (files in use).
    virtual bool unmount(const RemoteNameParts& share) = 0;
    // Where the mount is reached: a local folder when the session offers
    // one, else the mount's URL. Nothing when not mounted.
    virtual std::optional<std::string> mountPlace(const RemoteNameParts& share) = 0;
    // Why the last mount failed, in the session's own words; "" when it
    // did not fail or no reason is known.
    virtual std::string lastMountError() { return ""; }
};

}  // namespace lumiscan::platform
