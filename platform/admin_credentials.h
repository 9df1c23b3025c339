// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace lumiscan::platform {

// The credentials tried before anyone is asked. Boxes leave the factory
// with "admin" and no password; a site that changed that sets its own in
// the configuration file instead of a value built into the program.
struct AdminCredentials {
    std::string user = "admin";
    std::string password;
};

}  // namespace lumiscan::platform
