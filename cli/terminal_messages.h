// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "cli/command.h"

namespace lumiscan::cli {

class CliSession;

// What the window shows in a message box, as a terminal line: successes
// ("Confirm") on standard output, everything else on standard error with
// its caption in front; an empty caption is the program's name, lumiscan-cli.
void printMessage(CommandIo& io, std::string_view text, std::string_view caption);

// After the reachability check gave up: discovers again, as the window
// does, and says whether the box is gone or only its web port is closed or
// silent (with `silentPortHint` for the second case). True when the box
// still answers the discovery. The window's "Device is no longer
// available." that comes before is for a window: the UIs leave it out.
bool reportDeviceGone(CliSession& session, std::string_view silentPortHint);

inline constexpr std::string_view kDeviceGoneText = "Device is no longer available.";

}  // namespace lumiscan::cli
