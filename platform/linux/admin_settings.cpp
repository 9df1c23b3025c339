// SPDX-License-Identifier: MIT
#include "platform/linux/admin_settings.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "platform/linux/config_directory.h"

namespace lumiscan::platform {

AdminCredentials loadAdminCredentials(std::ostream& warnings) {
    AdminCredentials credentials;
    const std::optional<std::string> path = userSettingsPath();
    if (!path) return credentials;
    const std::map<std::string, std::string> settings = readUserSettings();
    if (auto it = settings.find("admin-user"); it != settings.end() && !it->second.empty())
        credentials.user = it->second;
    if (auto it = settings.find("admin-password"); it != settings.end()) {
        struct stat st {};
        if (::stat(path->c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
            warnings << "lumiscan: ignoring admin-password in " << *path
                     << ": other users can read that file (chmod 600 it)\n";
        } else {
            credentials.password = it->second;
        }
    }
    return credentials;
}

}  // namespace lumiscan::platform
