// SPDX-License-Identifier: MIT
#include "platform/linux/linux_terminal.h"

#include <unistd.h>

namespace lumiscan::platform {

bool LinuxTerminal::inputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

void LinuxTerminal::setInputEcho(bool on) {
    if (!on && !quiet_) {
        ::tcgetattr(STDIN_FILENO, &saved_);
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        quiet_ = true;
    } else if (on && quiet_) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
        quiet_ = false;
    }
}

}  // namespace lumiscan::platform
