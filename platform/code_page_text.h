// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumiscan::platform {

// The host's character-set converter, for showing the 8-bit texts of a box
// in the codepage the box was set to (a Big5 name on a box set to 950).
class CodePageText {
public:
    virtual ~CodePageText() = default;
    // `bytes` read in the Windows codepage `codepage` (850, 866, 932, 936,
    // 949, 950), as UTF-8; nothing when the host cannot convert it or the
    // bytes are no text of that codepage.
    virtual std::optional<std::string> toUtf8(std::string_view bytes, int codepage) = 0;
};

}  // namespace lumiscan::platform
