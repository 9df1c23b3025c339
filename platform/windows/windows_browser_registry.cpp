// SPDX-License-Identifier: MIT
#include "platform/windows/windows_browser_registry.h"

#include <windows.h>

namespace lumiscan::platform {

std::string WindowsBrowserRegistry::readRegistryText(RegistryRoot, const std::string& subKey,
                                                     const std::string& valueName) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
    char buffer[kValueBufferBytes] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LONG rc = ::RegQueryValueExA(key, valueName.empty() ? nullptr : valueName.c_str(), nullptr, &type,
                                       reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    // A value stored without its terminator that fills the buffer does not fit.
    if (size == 0) return {};
    if (buffer[size - 1] != '\0') {
        if (size >= sizeof buffer) return {};
        buffer[size] = '\0';
    }
    return buffer;
}

}  // namespace lumiscan::platform
