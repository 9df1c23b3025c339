// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "cli/command.h"

namespace lumiscan::cli {

class CliSession;

// What the window shows in a message box, as a terminal line: successes
// ("Confirm") on standard output, everything else on standard error with
// its caption in front; an empty caption is the program's name.
void printMessage(CommandIo& io, std::string_view text, std::string_view caption);

// After the reachability check gave up: discovers again, as the window
// does, and says whether the box is gone or only its web port is silent
// (with `silentPortHint` for the second case).
void reportDeviceGone(CliSession& session, std::string_view silentPortHint);

}  // namespace lumiscan::cli
