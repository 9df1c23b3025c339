// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/browser_registry.h"

namespace lumiscan::platform {

// The default browser as the desktop registers it: the application GIO
// names as the default handler of http URLs (mimeapps.list,
// x-scheme-handler/http). The browser key reads as its name, the command
// key under that name as its command line without the desktop entry's
// field codes (%u, %U, %f, ...), so " http://..." can follow it.
class DesktopBrowserRegistry final : public BrowserRegistry {
public:
    std::string readRegistryText(RegistryRoot root, const std::string& subKey, const std::string& valueName) override;
};

// A desktop entry's Exec line with its field codes taken out ("%%" stays a
// single "%"), and with the blanks at either end trimmed.
std::string withoutFieldCodes(const std::string& exec);

}  // namespace lumiscan::platform
