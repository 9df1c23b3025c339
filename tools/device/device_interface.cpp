// SPDX-License-Identifier: MIT
#include "tools/device/device_interface.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace lumiscan::device {

namespace {
Octets octetsOf(const sockaddr* address) {
    Octets octets{};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    std::memcpy(octets.data(), &in->sin_addr, 4);
    return octets;
}
}  // namespace

std::vector<DeviceInterface> listDeviceInterfaces(const std::vector<std::string>& only) {
    std::vector<DeviceInterface> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        const unsigned flags = entry->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_MULTICAST) || (flags & IFF_LOOPBACK)) continue;
        if (!only.empty() && std::find(only.begin(), only.end(), entry->ifa_name) == only.end()) continue;
        DeviceInterface item;
        item.name = entry->ifa_name;
        item.index = if_nametoindex(entry->ifa_name);
        item.address = octetsOf(entry->ifa_addr);
        if (entry->ifa_netmask) item.netmask = octetsOf(entry->ifa_netmask);
        found.push_back(std::move(item));
    }
    freeifaddrs(list);
    return found;
}

int prefixLength(const Octets& netmask) {
    int bits = 0;
    for (std::uint8_t octet : netmask) bits += std::popcount(octet);
    return bits;
}

}  // namespace lumiscan::device
