// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/services.h"

namespace lumiscan::platform {

// The Windows side of every platform interface. Only a program's main (and
// a test rig) calls this; it also sets the console to UTF-8, the encoding
// of every text the programs write.
std::unique_ptr<Services> makeWindowsServices();

}  // namespace lumiscan::platform
