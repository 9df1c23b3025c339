// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace lumiscan::platform {

// Where the protocol's trace lines ("sharename=HDD_1") go: standard error
// for the programs, a recorder in tests.
class Console {
public:
    virtual ~Console() = default;
    virtual void trace(std::string_view line) = 0;
};

}  // namespace lumiscan::platform
