// SPDX-License-Identifier: MIT
#include "platform/linux/linux_terminal.h"

#include <signal.h>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

namespace lumiscan::platform {

namespace {

// Written only outside the handler, and each fully before its flag says so,
// so the handler reads settings that are whole.
termios savedSettings{};
volatile sig_atomic_t echoIsOff = 0;
volatile sig_atomic_t lineIsOpen = 0;

void giveBackAndEnd(int signal) {
    // Only async-signal-safe calls here: tcsetattr, write, _exit.
    if (echoIsOff != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    // The prompt's or the progress bar's line ends, so the shell's prompt
    // starts on a line of its own.
    if (echoIsOff != 0 || lineIsOpen != 0) {
        const ssize_t written = ::write(STDERR_FILENO, "\n", 1);
        static_cast<void>(written);
    }
    ::_exit(128 + signal);
}

}  // namespace

bool LinuxTerminal::inputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

bool LinuxTerminal::errorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

void LinuxTerminal::setInputEcho(bool on) {
    if (!on && echoIsOff == 0) {
        if (::tcgetattr(STDIN_FILENO, &savedSettings) != 0) return;
        termios quiet = savedSettings;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        echoIsOff = 1;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    } else if (on && echoIsOff != 0) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedSettings);
        echoIsOff = 0;
    }
}

void LinuxTerminal::handleEndingSignals() {
    struct sigaction action {};
    action.sa_handler = giveBackAndEnd;
    ::sigemptyset(&action.sa_mask);
    // One ending signal at a time: a second Ctrl-C must not cut the first short.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

void LinuxTerminal::setOpenLine(bool open) { lineIsOpen = open ? 1 : 0; }

}  // namespace lumiscan::platform
