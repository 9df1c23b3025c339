// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "platform/services.h"

namespace lumiscan::cli {

// A command's help with the host's own sentences put in: "{map-letter}",
// "{unmap-letter}", "{drive-listing}" and "{default-browser}" name them.
// Any other text in braces (a JSON example) stays as it is.
std::string withHostHelp(std::string_view help, const platform::HostHelpTexts& host);

}  // namespace lumiscan::cli
