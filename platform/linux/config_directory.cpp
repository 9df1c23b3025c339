// SPDX-License-Identifier: MIT
#include "platform/linux/config_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/settings_file.h"

namespace lumiscan::platform {

std::optional<std::string> configDirectory() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/lumiscan";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        home = pw->pw_dir;
    } else {
        return std::nullopt;
    }
    return home + "/.config/lumiscan";
}

std::optional<std::string> userSettingsPath() {
    auto dir = configDirectory();
    if (!dir) return std::nullopt;
    return *dir + "/lumiscan.conf";
}

std::map<std::string, std::string> readUserSettings() {
    auto path = userSettingsPath();
    if (!path) return {};
    std::ifstream in(*path);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parseSettings(text.str());
}

}  // namespace lumiscan::platform
