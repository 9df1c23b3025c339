// SPDX-License-Identifier: MIT
#include "platform/windows/windows_console.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace lumiscan::platform {

namespace {

// The console's code pages as they were before the switch to UTF-8; 0 when
// that one was not switched. The console is the user's, shared with the
// shell and whatever runs after the program.
std::atomic<UINT> outputCodePageBefore{0};
std::atomic<UINT> inputCodePageBefore{0};

void restoreConsoleCodePages() {
    if (const UINT output = outputCodePageBefore.exchange(0)) ::SetConsoleOutputCP(output);
    if (const UINT input = inputCodePageBefore.exchange(0)) ::SetConsoleCP(input);
}

// Ctrl+C, Ctrl+Break and closing the console end the process through
// ExitProcess, which need not run atexit functions: put the pages back
// here, then let the next handler (the system's, which ends the process)
// go on.
BOOL WINAPI restoreOnConsoleControl(DWORD) {
    restoreConsoleCodePages();
    return FALSE;
}

}  // namespace

void WindowsConsole::trace(std::string_view line) {
    if (!enabled_) return;
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void useUtf8ConsoleOutput() {
    static std::atomic<bool> switched{false};
    if (switched.exchange(true)) return;
    const UINT output = ::GetConsoleOutputCP();
    const UINT input = ::GetConsoleCP();
    // No console (the window, or output to a file from a detached start).
    if (output == 0 && input == 0) return;
    if (output != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) outputCodePageBefore = output;
    if (input != CP_UTF8 && ::SetConsoleCP(CP_UTF8)) inputCodePageBefore = input;
    if (outputCodePageBefore == 0 && inputCodePageBefore == 0) return;
    std::atexit(restoreConsoleCodePages);
    ::SetConsoleCtrlHandler(restoreOnConsoleControl, TRUE);
}

}  // namespace lumiscan::platform
