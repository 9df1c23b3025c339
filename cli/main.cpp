// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_program.h"
#ifdef _WIN32
#include "platform/windows/windows_services.h"
#else
#include "platform/linux/linux_services.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    auto platform = lumiscan::platform::makeWindowsServices();
#else
    auto platform = lumiscan::platform::makeLinuxServices();
#endif
    lumiscan::platform::Terminal& terminal = platform->terminal();
    // Before anything can turn the echo off or draw a progress line.
    terminal.handleEndingSignals();
    lumiscan::cli::CommandIo io{std::cin, std::cout, std::cerr, *platform};
    io.inputIsTerminal = terminal.inputIsTerminal();
    // As the C library picks the locale's category for texts.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            io.locale = value;
            break;
        }
    io.progress = terminal.errorIsTerminal() ? &std::cerr : nullptr;
    return lumiscan::cli::runProgram(std::vector<std::string>(argv + 1, argv + argc), io);
}
