// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace lumiscan::platform {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void fill(std::span<std::uint8_t> bytes) = 0;
};

}  // namespace lumiscan::platform
