// SPDX-License-Identifier: MIT
#include "platform/windows/windows_code_page_text.h"

#include <windows.h>

#include <vector>

namespace lumiscan::platform {

std::optional<std::string> WindowsCodePageText::toUtf8(std::string_view bytes, int codepage) {
    if (bytes.empty()) return std::string();
    const int size = static_cast<int>(bytes.size());
    // An invalid sequence is no text of that codepage: nothing, not a name
    // with replacement characters in it.
    const int wide =
        ::MultiByteToWideChar(static_cast<UINT>(codepage), MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (wide <= 0) return std::nullopt;
    std::vector<wchar_t> text(static_cast<std::size_t>(wide));
    ::MultiByteToWideChar(static_cast<UINT>(codepage), MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), wide);
    const int utf8 = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    if (utf8 <= 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(utf8), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, out.data(), utf8, nullptr, nullptr);
    return out;
}

}  // namespace lumiscan::platform
