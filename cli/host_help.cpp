// SPDX-License-Identifier: MIT
#include "cli/host_help.h"

#include <utility>

namespace lumiscan::cli {

std::string withHostHelp(std::string_view help, const platform::HostHelpTexts& host) {
    const std::pair<std::string_view, const char*> sentences[] = {
        {"{map-letter}", host.mapLetter},
        {"{unmap-letter}", host.unmapLetter},
        {"{drive-listing}", host.driveListing},
        {"{default-browser}", host.defaultBrowser},
    };
    std::string out;
    out.reserve(help.size());
    for (std::size_t i = 0; i < help.size();) {
        bool replaced = false;
        for (const auto& [name, sentence] : sentences) {
            if (help.substr(i, name.size()) == name) {
                out += sentence;
                i += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += help[i++];
        }
    }
    return out;
}

}  // namespace lumiscan::cli
