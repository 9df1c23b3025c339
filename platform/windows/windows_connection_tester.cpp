// SPDX-License-Identifier: MIT
#include "platform/windows/windows_connection_tester.h"

#include <windows.h>
#include <wininet.h>

namespace lumiscan::platform {

bool WindowsConnectionTester::acceptsConnection(const std::string& address, std::uint16_t port,
                                                std::chrono::milliseconds timeout) {
    std::string url = "http://" + address;
    if (port != 80) url += ":" + std::to_string(port);
    // WinINet's own connect time-out is process-wide; it bounds the check.
    DWORD ms = static_cast<DWORD>(timeout.count() > 0 ? timeout.count() : 1);
    ::InternetSetOptionA(nullptr, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms);
    return ::InternetCheckConnectionA(url.c_str(), FLAG_ICC_FORCE_CONNECTION, 0) != FALSE;
}

}  // namespace lumiscan::platform
