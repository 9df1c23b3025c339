// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

#include "base/bounded_text.h"
#include "protocol/device_list.h"
#include "protocol/share_list.h"

namespace lumiscan {

// The texts, flags and lists the parts of the utility hand to each other.
// The application owns one; a test makes a fresh one. Widths are those of
// the fields the devices and the window use; longer texts are cut.
struct SharedState {
    DeviceList deviceList;
    ShareList shareList;

    // Selection
    BoundedText<15> selectedIp;       // key by which every transaction finds its device
    BoundedText<63> selectedAddress;  // for share paths, URLs and the reachability check

    // Pending LAN settings
    BoundedText<15> pendingIp;
    BoundedText<15> pendingNetmask;
    BoundedText<15> pendingGateway;

    // Answers and payload texts of the transactions
    BoundedText<7> ideok;
    BoundedText<31> codepage;
    BoundedText<19> sharename;
    BoundedText<7> command10Text;
    BoundedText<7> command13Text;

    DeviceRecord* findSelectedDevice() { return deviceList.findDevice(selectedIp.view()); }
};

}  // namespace lumiscan
