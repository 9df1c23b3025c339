// SPDX-License-Identifier: MIT
#include "ui/framework/ip_address_control.h"

namespace lumiscan::ui {

bool IpAddressControl::isBlank() const {
    for (const auto& field : fields()) {
        if (field.has_value()) {
            return false;
        }
    }
    return true;
}

IpAddressControl::Octets IpAddressControl::octets() const {
    Octets result{};
    const Fields current = fields();
    for (std::size_t i = 0; i < current.size(); ++i) {
        result[i] = current[i].value_or(0);
    }
    return result;
}

std::uint32_t IpAddressControl::address() const {
    const Octets o = octets();
    return (std::uint32_t{o[0]} << 24) | (std::uint32_t{o[1]} << 16) | (std::uint32_t{o[2]} << 8) | o[3];
}

void IpAddressControl::setAddress(std::uint32_t firstOctetInTopByte) {
    setOctets({static_cast<std::uint8_t>(firstOctetInTopByte >> 24),
               static_cast<std::uint8_t>(firstOctetInTopByte >> 16),
               static_cast<std::uint8_t>(firstOctetInTopByte >> 8), static_cast<std::uint8_t>(firstOctetInTopByte)});
}

}  // namespace lumiscan::ui
