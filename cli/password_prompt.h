// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/terminal.h"

namespace lumiscan::cli {

// Reads one password line from `in`. When `onTerminal`, the echo goes off
// before `prompt` is written to `err` and comes back after the line: a
// password typed as soon as the prompt shows must never reach the screen.
// Otherwise the line is read as it comes (a trailing CR dropped). Nothing
// when input ends first.
std::optional<std::string> readPasswordLine(std::istream& in, std::ostream& err, platform::Terminal& terminal,
                                            bool onTerminal, const std::string& prompt);

}  // namespace lumiscan::cli
