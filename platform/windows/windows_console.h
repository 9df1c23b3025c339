// SPDX-License-Identifier: MIT
#pragma once

#include "platform/console.h"

namespace lumiscan::platform {

// Trace lines on standard error.
class WindowsConsole final : public Console {
public:
    explicit WindowsConsole(bool enabled = true) : enabled_(enabled) {}
    void trace(std::string_view line) override;

private:
    bool enabled_;
};

// Makes the console show the programs' UTF-8 output as UTF-8 instead of
// through the OEM code page, and puts the console's own code pages back
// when the program ends (returning from main, exit, Ctrl+C, Ctrl+Break or
// the console's close), so the shell and what runs after it keep theirs.
// Harmless when there is no console. Once per process.
void useUtf8ConsoleOutput();

}  // namespace lumiscan::platform
