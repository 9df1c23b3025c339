// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "tools/device/device_options.h"

namespace lumiscan::device {

// One IPv4 address on an interface of the box's network namespace.
struct DeviceInterface {
    std::string name;
    unsigned index = 0;
    Octets address{};
    Octets netmask{};
};

// The up, multicast-capable, non-loopback IPv4 addresses, in kernel order;
// only those of `only` when it is not empty.
std::vector<DeviceInterface> listDeviceInterfaces(const std::vector<std::string>& only);

// Number of leading one bits, for "ip addr" prefixes.
int prefixLength(const Octets& netmask);

}  // namespace lumiscan::device
