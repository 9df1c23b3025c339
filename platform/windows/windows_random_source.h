// SPDX-License-Identifier: MIT
#pragma once

#include "platform/random_source.h"

namespace lumiscan::platform {

// The system's preferred generator (BCryptGenRandom).
class WindowsRandomSource final : public RandomSource {
public:
    void fill(std::span<std::uint8_t> bytes) override;
};

}  // namespace lumiscan::platform
