// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/random_source.h"

namespace lumiscan::testing {

class RecordingConsole final : public platform::Console {
public:
    void trace(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// Always the same bytes, so a test knows the ClientId.
class FixedRandomSource final : public platform::RandomSource {
public:
    void fill(std::span<std::uint8_t> bytes) override {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0xA1 + i);
    }
};

}  // namespace lumiscan::testing
