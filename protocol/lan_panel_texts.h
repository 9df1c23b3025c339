// SPDX-License-Identifier: MIT
#pragma once

#include "base/bounded_text.h"

namespace lumiscan {

// The address texts last typed into the LAN panel, as far as an Apply got
// with them: the new address of set-static, and the netmask and gateway
// that every command but set-DHCP carries, whatever it is for (the boxes
// take them from any command). Empty until an Apply got that far. The
// window keeps one for the whole run, the command line one per session;
// each hands it to every command it builds.
struct LanPanelTexts {
    BoundedText<15> ip;
    BoundedText<15> netmask;
    BoundedText<15> gateway;
};

}  // namespace lumiscan
