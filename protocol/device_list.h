// SPDX-License-Identifier: MIT
#pragma once

#include <list>
#include <string_view>

#include "protocol/device_record.h"

namespace lumiscan {

// The devices found by the last discovery, in the order their first reply
// was read; one record per address. Records keep their place in memory
// while the list is not changed, so a pointer from findSelectedDevice stays
// good until the next discovery.
class DeviceList {
public:
    using const_iterator = std::list<DeviceRecord>::const_iterator;
    using iterator = std::list<DeviceRecord>::iterator;

    void clearDeviceList() { records_.clear(); }
    // Adds a record at the end. Returns false (and adds nothing) when the
    // record cannot be allocated.
    bool appendDevice(std::string_view name, std::string_view ip, std::string_view netmask, std::string_view gateway,
                      std::string_view dhcp, const wire::DeviceId& deviceId, int interfaceIndex);
    [[nodiscard]] bool containsDevice(std::string_view ip) const;
    DeviceRecord* findDevice(std::string_view ip);
    [[nodiscard]] const DeviceRecord* findDevice(std::string_view ip) const;

    [[nodiscard]] int count() const { return static_cast<int>(records_.size()); }
    [[nodiscard]] bool empty() const { return records_.empty(); }
    [[nodiscard]] const_iterator begin() const { return records_.begin(); }
    [[nodiscard]] const_iterator end() const { return records_.end(); }
    iterator begin() { return records_.begin(); }
    iterator end() { return records_.end(); }

private:
    std::list<DeviceRecord> records_;
};

}  // namespace lumiscan
