// SPDX-License-Identifier: MIT
#pragma once

#include "base/bounded_text.h"
#include "protocol/wire_format.h"

namespace lumiscan {

// One discovered device, with texts as wide as the window and the
// transactions keep them.
struct DeviceRecord {
    BoundedText<255> name;
    BoundedText<15> ip;
    BoundedText<15> netmask;
    BoundedText<15> gateway;
    BoundedText<7> dhcp;  // the reply's flag character; "1" is a DHCP client
    wire::DeviceId deviceId{};
    int interfaceIndex = 0;
    // It answered with the extended reply (opcode 7, with type bytes and a
    // longer name field) rather than the plain one (opcode 2).
    bool extendedReply = false;

    [[nodiscard]] bool isDhcpClient() const { return !dhcp.empty() && dhcp.view()[0] == '1'; }
};

}  // namespace lumiscan
