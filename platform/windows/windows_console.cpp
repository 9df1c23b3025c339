// SPDX-License-Identifier: MIT
#include "platform/windows/windows_console.h"

#include <windows.h>

#include <cstdio>

namespace lumiscan::platform {

void WindowsConsole::trace(std::string_view line) {
    if (!enabled_) return;
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void useUtf8ConsoleOutput() {
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
}

}  // namespace lumiscan::platform
