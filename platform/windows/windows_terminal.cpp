// SPDX-License-Identifier: MIT
#include "platform/windows/windows_terminal.h"

#include <windows.h>

namespace lumiscan::platform {

bool WindowsTerminal::inputIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void WindowsTerminal::setInputEcho(bool on) {
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (!on) {
        DWORD mode = 0;
        if (quiet_ || !::GetConsoleMode(input, &mode)) return;
        saved_ = mode;
        // Line input stays on so the line ends at Enter; only its echo goes.
        quiet_ = ::SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
        return;
    }
    if (!quiet_) return;
    ::SetConsoleMode(input, saved_);
    quiet_ = false;
}

}  // namespace lumiscan::platform
