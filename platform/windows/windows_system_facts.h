// SPDX-License-Identifier: MIT
#pragma once

#include "platform/system_facts.h"

namespace lumiscan::platform {

// GetVersionExA and GetUserNameA. Without a compatibility manifest naming
// newer systems, Windows 8.1 and later report themselves as 6.2.
class WindowsSystemFacts final : public SystemFacts {
public:
    std::optional<WindowsVersionRecord> windowsVersion() override;
    std::string logonName() override;
};

}  // namespace lumiscan::platform
