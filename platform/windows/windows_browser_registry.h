// SPDX-License-Identifier: MIT
#pragma once

#include "platform/browser_registry.h"

namespace lumiscan::platform {

// Reads the machine's registry (HKEY_LOCAL_MACHINE) with the ANSI calls.
class WindowsBrowserRegistry final : public BrowserRegistry {
public:
    std::string readRegistryText(RegistryRoot root, const std::string& subKey, const std::string& valueName) override;
};

}  // namespace lumiscan::platform
