// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>

#include "platform/admin_credentials.h"

namespace lumiscan::platform {

// The administrator login tried before anyone is asked: "admin" with no
// password unless lumiscan.conf in the user's configuration folder names
// others ("admin-user = ...", "admin-password = ..."). A password in a file
// that other users can read is ignored, with a warning on `warnings`.
AdminCredentials loadAdminCredentials(std::ostream& warnings);

}  // namespace lumiscan::platform
