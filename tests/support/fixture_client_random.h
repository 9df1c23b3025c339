// SPDX-License-Identifier: MIT
#pragma once

#include "platform/random_source.h"

namespace lumiscan::testing {

// Draws the random bytes of the fixtures' ClientId (C1 to C6), so that a
// network layer started with it sends exactly the bytes of the request
// fixtures and accepts the echo of the reply fixtures.
class FixtureClientRandom final : public platform::RandomSource {
public:
    void fill(std::span<std::uint8_t> bytes) override {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0xC1 + i);
    }
};

}  // namespace lumiscan::testing
