// SPDX-License-Identifier: MIT
#pragma once

#include <span>

namespace lumiscan::resources {

// Icon 128 as 32 x 32 PNG bytes, built into the program from
// resources/icons/lumiscan.png (drawn after lumiscan.svg).
std::span<const unsigned char> applicationIconPng();

}  // namespace lumiscan::resources
