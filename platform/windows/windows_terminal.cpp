// SPDX-License-Identifier: MIT
#include "platform/windows/windows_terminal.h"

#include <windows.h>

#include <atomic>

namespace lumiscan::platform {

namespace {

// The console's input mode before the echo went off, for the control
// handler, which runs on a thread of its own.
std::atomic<DWORD> savedMode{0};
std::atomic<bool> echoIsOff{false};
std::atomic<bool> lineIsOpen{false};

BOOL WINAPI giveBackAndEnd(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    if (echoIsOff.load()) ::SetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), savedMode.load());
    if (echoIsOff.load() || lineIsOpen.load()) {
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), "\r\n", 2, &written, nullptr);
    }
    // 130 as a shell reports an interrupted program, for scripts on both systems.
    ::ExitProcess(event == CTRL_CLOSE_EVENT ? 129 : 130);
    return TRUE;
}

}  // namespace

bool WindowsTerminal::inputIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool WindowsTerminal::errorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void WindowsTerminal::setInputEcho(bool on) {
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (!on) {
        DWORD mode = 0;
        if (echoIsOff.load() || !::GetConsoleMode(input, &mode)) return;
        savedMode = mode;
        // Line input stays on so the line ends at Enter; only its echo goes.
        echoIsOff = ::SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
        return;
    }
    if (!echoIsOff.load()) return;
    ::SetConsoleMode(input, savedMode.load());
    echoIsOff = false;
}

void WindowsTerminal::handleEndingSignals() { ::SetConsoleCtrlHandler(giveBackAndEnd, TRUE); }

void WindowsTerminal::setOpenLine(bool open) { lineIsOpen = open; }

}  // namespace lumiscan::platform
