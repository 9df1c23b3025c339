// SPDX-License-Identifier: MIT
#pragma once

#include "platform/console.h"

namespace lumiscan::cli {

// The trace lines of the transactions ("sharename=HDD_1") on standard
// error, with the box's answer made safe for a terminal first.
class TerminalConsole final : public platform::Console {
public:
    void trace(std::string_view line) override;
};

}  // namespace lumiscan::cli
