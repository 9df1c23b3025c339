// SPDX-License-Identifier: MIT
#include "platform/linux/stderr_console.h"

#include <cstdio>

namespace lumiscan::platform {

void StderrConsole::trace(std::string_view line) {
    if (!enabled_) return;
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace lumiscan::platform
