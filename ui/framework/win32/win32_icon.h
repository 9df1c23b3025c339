// SPDX-License-Identifier: MIT
#pragma once
#include <windows.h>

#include <span>

namespace lumiscan::ui::win32 {

// An icon made from the PNG of an icon resource (the form the program's
// resources keep it in); nullptr when the bytes are no image. The caller
// destroys it.
HICON iconFromPng(std::span<const unsigned char> png);

}  // namespace lumiscan::ui::win32
