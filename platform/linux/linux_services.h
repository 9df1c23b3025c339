// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/services.h"

namespace lumiscan::platform {

// The Linux side of every platform interface. Only a program's main (and a
// test rig) calls this.
std::unique_ptr<Services> makeLinuxServices();

}  // namespace lumiscan::platform
