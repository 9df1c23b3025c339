// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumiscan {

// Shares, web pages and language files are reached straight, not through a
// router: a box is usable only when the netmask it reports puts this PC's
// local address in the same subnet as the box. The window enables Connect,
// Configuration and Language by this test; the CLI refuses map and open-web
// by it.
inline bool onSameSubnet(const std::array<std::uint8_t, 4>& local, const std::array<std::uint8_t, 4>& address,
                         const std::array<std::uint8_t, 4>& netmask) {
    for (std::size_t k = 0; k < 4; ++k) {
        if ((local[k] & netmask[k]) != (address[k] & netmask[k])) return false;
    }
    return true;
}

}  // namespace lumiscan
