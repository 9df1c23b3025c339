// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/dialog_colors.h"

namespace lumiscan::resources {

// Every dialog and message box of the utility: dark blue-green, white text.
inline constexpr ui::DialogColors kProgramDialogColors{{0, 98, 147}, {255, 255, 255}};

}  // namespace lumiscan::resources
