// SPDX-License-Identifier: MIT
#include "protocol/device_list.h"

#include <new>

namespace lumiscan {

bool DeviceList::appendDevice(std::string_view name, std::string_view ip, std::string_view netmask,
                              std::string_view gateway, std::string_view dhcp, const wire::DeviceId& deviceId,
                              int interfaceIndex) {
    try {
        DeviceRecord& record = records_.emplace_back();
        record.name = name;
        record.ip = ip;
        record.netmask = netmask;
        record.gateway = gateway;
        record.dhcp = dhcp;
        record.deviceId = deviceId;
        record.interfaceIndex = interfaceIndex;
        return true;
    } catch (const std::bad_alloc&) {
        // A device that cannot be held is left out; the rest of the list stays.
        return false;
    }
}

bool DeviceList::containsDevice(std::string_view ip) const { return findDevice(ip) != nullptr; }

DeviceRecord* DeviceList::findDevice(std::string_view ip) {
    for (auto& record : records_)
        if (record.ip == ip) return &record;
    return nullptr;
}

const DeviceRecord* DeviceList::findDevice(std::string_view ip) const {
    for (const auto& record : records_)
        if (record.ip == ip) return &record;
    return nullptr;
}

}  // namespace lumiscan
