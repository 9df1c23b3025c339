// SPDX-License-Identifier: MIT
#include "platform/windows/windows_command_starter.h"

#include <windows.h>

namespace lumiscan::platform {

std::uint32_t WindowsCommandStarter::startCommand(const std::string& commandLine) {
    return ::WinExec(commandLine.c_str(), SW_HIDE);
}

}  // namespace lumiscan::platform
