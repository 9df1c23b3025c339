// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumiscan::platform {

// The four numbers of a Windows version record that the login flows look at.
struct WindowsVersionRecord {
    std::uint32_t platformId = 0;
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t buildNumber = 0;
};

// Facts about the running system.
class SystemFacts {
public:
    virtual ~SystemFacts() = default;
    // Nothing when the system keeps no such record (every non-Windows system).
    virtual std::optional<WindowsVersionRecord> windowsVersion() = 0;
    // The name of the logged-on user.
    virtual std::string logonName() = 0;
    // The locale the user's texts are in ("zh_TW.UTF-8"), for the codepage
    // 8-bit box names are shown in; empty where the system has its own rule
    // for such texts (Windows' ANSI codepage).
    virtual std::string textLocale() { return {}; }
};

}  // namespace lumiscan::platform
