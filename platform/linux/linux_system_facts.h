// SPDX-License-Identifier: MIT
#pragma once

#include "platform/system_facts.h"

namespace lumiscan::platform {

// Linux keeps no Windows version record, so the version name is always
// "unknown Windows version"; the logon name comes from the user database.
class LinuxSystemFacts final : public SystemFacts {
public:
    std::optional<WindowsVersionRecord> windowsVersion() override { return std::nullopt; }
    std::string logonName() override;
    // As the C library picks the locale's category for texts: LC_ALL, else
    // LC_CTYPE, else LANG.
    std::string textLocale() override;
};

}  // namespace lumiscan::platform
