// SPDX-License-Identifier: MIT
#include "platform/terminal_echo.h"

#include <windows.h>

namespace lumiscan::platform {

bool standardInputIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void withoutEcho(const std::function<void()>& read) {
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    if (!::GetConsoleMode(input, &saved)) {
        read();
        return;
    }
    // Line input stays on so the line ends at Enter; only its echo goes.
    ::SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    read();
    ::SetConsoleMode(input, saved);
}

}  // namespace lumiscan::platform
