// SPDX-License-Identifier: MIT
#include "platform/windows/windows_system_facts.h"

#include <windows.h>

namespace lumiscan::platform {

static_assert(sizeof(OSVERSIONINFOA) == 148, "the version record the version names are read from");

std::optional<WindowsVersionRecord> WindowsSystemFacts::windowsVersion() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Deprecated, but it is the call whose answers the version names are made for.
    if (!::GetVersionExA(&info)) return std::nullopt;
#pragma GCC diagnostic pop
    return WindowsVersionRecord{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

std::string WindowsSystemFacts::logonName() {
    // The login dialog's buffer: logon names are at most 20 characters, so
    // nothing longer (UNLEN + 1 is 257) would ever be filled.
    char name[128] = {};
    DWORD size = sizeof name;
    if (!::GetUserNameA(name, &size)) return {};
    return name;
}

}  // namespace lumiscan::platform
