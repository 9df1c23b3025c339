// SPDX-License-Identifier: MIT
#pragma once

#include "platform/console.h"

namespace lumiscan::cli {

// The trace lines of the transactions ("sharename=HDD_1") on standard
// error with --verbose, with the box's answer made safe for a terminal
// first; without it they are dropped: they are for finding faults, not for
// reading every day.
class TerminalConsole final : public platform::Console {
public:
    explicit TerminalConsole(bool shown) : shown_(shown) {}
    void trace(std::string_view line) override;

private:
    bool shown_;
};

}  // namespace lumiscan::cli
