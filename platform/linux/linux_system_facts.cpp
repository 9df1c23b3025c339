// SPDX-License-Identifier: MIT
#include "platform/linux/linux_system_facts.h"

#include <pwd.h>
#include <unistd.h>

namespace lumiscan::platform {

std::string LinuxSystemFacts::logonName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    return {};
}

}  // namespace lumiscan::platform
