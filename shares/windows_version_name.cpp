// SPDX-License-Identifier: MIT
#include "shares/windows_version_name.h"

namespace lumiscan {

std::string windowsVersionName(const std::optional<platform::WindowsVersionRecord>& record) {
    const std::string unknown = "unknown Windows version";
    if (!record) return unknown;
    const auto platform = record->platformId;
    const auto major = record->majorVersion;
    const auto minor = record->minorVersion;
    // The 9x family keeps more than the build in the high half.
    const auto build = record->buildNumber & 0xFFFFu;

    if (platform == 1 && major == 4) {
        if (minor <= 9) {
            if (build == 950) return "Windows 95";
            if (build >= 951 && build <= 1080) return "Windows 95 SP1";
            if (build >= 1081) return "Windows 95 OSR2";
        } else if (minor == 10) {
            if (build == 1998) return "Windows 98";
            if (build >= 1999 && build <= 2182) return "Windows 98 SP1";
            if (build >= 2183) return "Windows 98 SE";
        } else if (minor == 90) {
            return "Windows ME";
        }
    } else if (platform == 2) {
        if (major == 3 && minor == 51) return "Windows NT 3.51";
        if (major == 4 && minor == 0) return "Windows NT 4";
        if (major == 5 && minor == 0) return "Windows 2000";
        if (major == 5 && minor == 1) return "Windows XP";
    } else if (platform == 3) {
        return "Windows CE";
    }
    return unknown;
}

std::string windowsVersionName(platform::SystemFacts& facts) { return windowsVersionName(facts.windowsVersion()); }

bool asksShareLoginFirst(std::string_view versionName) { return versionName.find("NT") != std::string_view::npos; }

bool logsOnAsDesktopUser(std::string_view versionName) {
    return versionName.find("ME") != std::string_view::npos || versionName.find("98") != std::string_view::npos;
}

}  // namespace lumiscan
