// SPDX-License-Identifier: MIT
#pragma once

#include "platform/code_page_text.h"

namespace lumiscan::platform {

// Through glibc's iconv, whose "CP950", "CP936", ... are the Windows
// codepages of the same numbers.
class IconvCodePageText final : public CodePageText {
public:
    std::optional<std::string> toUtf8(std::string_view bytes, int codepage) override;
};

}  // namespace lumiscan::platform
