// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "tools/device/simulated_device.h"

namespace lumiscan::device {

// Moves the address of the box's namespace interface when the box takes a
// new one, so a fresh discovery, unicast replies and later shares really
// find it there. Runs "ip", so it needs the namespace's CAP_NET_ADMIN.
class InterfaceAddressMover {
public:
    // Replaces `from` by `to` on the interface that holds `from`. The
    // prefix comes from the new netmask, or stays when that is no netmask.
    // `outcome` says what was done or why not.
    bool move(const AddressChange& change, std::string& outcome);
};

}  // namespace lumiscan::device
