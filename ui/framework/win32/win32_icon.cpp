// SPDX-License-Identifier: MIT
#include "ui/framework/win32/win32_icon.h"

namespace lumiscan::ui::win32 {

HICON iconFromPng(std::span<const unsigned char> png) {
    if (png.empty()) {
        return nullptr;
    }
    // Icon resources may hold a PNG image since Windows Vista; 0x00030000 is
    // the format version every icon resource has.
    constexpr DWORD kIconFormatVersion = 0x00030000;
    return CreateIconFromResourceEx(const_cast<PBYTE>(png.data()), static_cast<DWORD>(png.size()), TRUE,
                                    kIconFormatVersion, 0, 0, LR_DEFAULTCOLOR | LR_DEFAULTSIZE);
}

}  // namespace lumiscan::ui::win32
