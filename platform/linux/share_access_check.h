// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "base/remote_name.h"
#include "platform/share_problem.h"

namespace lumiscan::platform {

// One connection attempt to a share: does it let this user in?
class ShareAccessCheck {
public:
    virtual ~ShareAccessCheck() = default;
    // True when the share's top folder opens with these credentials. An
    // empty user name asks for guest access. `address` is the box's IPv4
    // address behind the share's host name when the caller knows it ("").
    virtual bool canOpenShare(const RemoteNameParts& share, const std::string& address, const std::string& user,
                              const std::string& password) = 0;
    // Why the last check failed, where it can tell.
    [[nodiscard]] virtual ShareProblem lastProblem() const { return ShareProblem::None; }
};

}  // namespace lumiscan::platform
