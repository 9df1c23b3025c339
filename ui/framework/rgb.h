// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace lumiscan::ui {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace lumiscan::ui
