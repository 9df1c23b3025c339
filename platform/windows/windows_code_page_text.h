// SPDX-License-Identifier: MIT
#pragma once

#include "platform/code_page_text.h"

namespace lumiscan::platform {

// Through Windows' own codepage tables (MultiByteToWideChar).
class WindowsCodePageText final : public CodePageText {
public:
    std::optional<std::string> toUtf8(std::string_view bytes, int codepage) override;
};

}  // namespace lumiscan::platform
