// SPDX-License-Identifier: MIT
#pragma once

#include "platform/console.h"

namespace lumiscan::platform {

class StderrConsole final : public Console {
public:
    explicit StderrConsole(bool enabled = true) : enabled_(enabled) {}
    void trace(std::string_view line) override;

private:
    bool enabled_;
};

}  // namespace lumiscan::platform
