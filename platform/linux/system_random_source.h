// SPDX-License-Identifier: MIT
#pragma once

#include "platform/random_source.h"

namespace lumiscan::platform {

// The kernel's random pool (getrandom), never a time-seeded generator.
class SystemRandomSource final : public RandomSource {
public:
    void fill(std::span<std::uint8_t> bytes) override;
};

}  // namespace lumiscan::platform
