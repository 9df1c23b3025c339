// SPDX-License-Identifier: MIT
#include "platform/terminal_echo.h"

#include <termios.h>
#include <unistd.h>

namespace lumiscan::platform {

bool standardInputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

void withoutEcho(const std::function<void()>& read) {
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) {
        read();
        return;
    }
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    read();
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
}

}  // namespace lumiscan::platform
