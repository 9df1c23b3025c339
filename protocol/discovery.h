// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "protocol/device_list.h"
#include "protocol/network_layer.h"

namespace lumiscan {

// Empties `devices` and refills it from the replies to a fresh discovery
// request sent out of every local address. A filter byte of 0 accepts any
// type byte of an extended reply in that position.
void discoverDevices(NetworkLayer& network, DeviceList& devices, std::uint8_t firstFilter, std::uint8_t secondFilter);

// Decides whether one datagram read during discovery is a device to take.
bool acceptDiscoveryReply(wire::ByteView datagram, const wire::ClientId& client, std::uint8_t firstFilter,
                          std::uint8_t secondFilter, wire::DiscoveryReply& reply);

}  // namespace lumiscan
