// SPDX-License-Identifier: MIT
#include "cli/terminal_console.h"

#include <cstdio>
#include <string>

#include "cli/terminal_text.h"

namespace lumiscan::cli {

void TerminalConsole::trace(std::string_view line) {
    if (!shown_) return;
    // The line's own end stays a line end; only what comes before it is the box's.
    const bool ends = !line.empty() && line.back() == '\n';
    std::string safe = terminalText(ends ? line.substr(0, line.size() - 1) : line);
    if (ends) safe += '\n';
    std::fwrite(safe.data(), 1, safe.size(), stderr);
    std::fflush(stderr);
}

}  // namespace lumiscan::cli
