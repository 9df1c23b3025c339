// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "base/remote_name.h"

namespace lumiscan::platform {

// One connection attempt to a share: does it let this user in?
class ShareAccessCheck {
public:
    virtual ~ShareAccessCheck() = default;
    // True when the share's top folder opens with these credentials. An
    // empty user name asks for guest access.
    virtual bool canOpenShare(const RemoteNameParts& share, const std::string& user, const std::string& password) = 0;
};

}  // namespace lumiscan::platform
