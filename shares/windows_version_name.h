// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "platform/system_facts.h"

namespace lumiscan {

// One of the fixed names of the Windows releases, or "unknown Windows
// version". The login flows look for "NT", "98" and "ME" in it, so every
// name is exact to the letter.
std::string windowsVersionName(const std::optional<platform::WindowsVersionRecord>& record);
std::string windowsVersionName(platform::SystemFacts& facts);

}  // namespace lumiscan
