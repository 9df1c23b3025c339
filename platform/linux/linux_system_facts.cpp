// SPDX-License-Identifier: MIT
#include "platform/linux/linux_system_facts.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace lumiscan::platform {

std::string LinuxSystemFacts::logonName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    return {};
}

std::string LinuxSystemFacts::textLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return value;
    return {};
}

}  // namespace lumiscan::platform
