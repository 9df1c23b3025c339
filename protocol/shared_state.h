// SPDX-License-Identifier: MIT
#pragma once

#include "base/bounded_text.h"
#include "protocol/device_list.h"
#include "protocol/share_list.h"

namespace lumiscan {

// What is known of the boxes, and which one is meant: the devices the last
// discovery heard, the selected box's shares, and the selection. Every
// transaction finds its device here; what a call sends or gets back it
// takes as arguments and returns. The share list belongs here as device
// data: it is the selected box's own answer to the device-detail query,
// emptied when that box does not answer, and read by whatever shows,
// lists or maps its shares. The application owns one; a test makes a
// fresh one. Widths are those of the fields the devices and the window
// use; longer texts are cut.
struct SharedState {
    DeviceList deviceList;
    ShareList shareList;

    // Selection
    BoundedText<15> selectedIp;       // key by which every transaction finds its device
    BoundedText<63> selectedAddress;  // for share paths, URLs and the reachability check

    DeviceRecord* findSelectedDevice() { return deviceList.findDevice(selectedIp.view()); }
};

}  // namespace lumiscan
