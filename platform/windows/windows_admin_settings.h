// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>

#include "platform/admin_credentials.h"

namespace lumiscan::platform {

// The administrator login tried before anyone is asked: on Windows always
// "admin" with no password, as the boxes come from the factory; the CLI
// asks for the password when the box refuses it.
AdminCredentials loadAdminCredentials(std::ostream& warnings);

}  // namespace lumiscan::platform
