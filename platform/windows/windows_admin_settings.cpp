// SPDX-License-Identifier: MIT
#include "platform/windows/windows_admin_settings.h"

namespace lumiscan::platform {

AdminCredentials loadAdminCredentials(std::ostream&) { return AdminCredentials{}; }

}  // namespace lumiscan::platform
