// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/wire_format.h"

namespace lumiscan::fuzz {

// The ClientId the seed replies echo (fuzz/make_seeds.py writes the same
// bytes), so seeds reach past the echo test.
inline constexpr wire::ClientId kClient = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0, 0, 0};

inline wire::ClientId clientAt(wire::ByteView datagram) {
    wire::ClientId client{};
    for (std::size_t i = 0; i < client.size() && wire::offset::kClientId + i < datagram.size(); ++i)
        client[i] = datagram[wire::offset::kClientId + i];
    return client;
}

inline wire::DeviceId deviceAt(wire::ByteView datagram) {
    wire::DeviceId device{};
    for (std::size_t i = 0; i < device.size() && wire::offset::kDeviceId + i < datagram.size(); ++i)
        device[i] = datagram[wire::offset::kDeviceId + i];
    return device;
}

}  // namespace lumiscan::fuzz
