// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace lumiscan::platform {

// True when standard input is an interactive terminal (a console window on
// Windows) rather than a file or a pipe.
bool standardInputIsTerminal();

// Runs `read` with the terminal's echo of typed characters turned off and
// turns it back on afterwards, so a password typed during `read` is not
// shown. Where standard input is no terminal, just runs `read`.
void withoutEcho(const std::function<void()>& read);

}  // namespace lumiscan::platform
