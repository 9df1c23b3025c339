// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/rgb.h"

namespace lumiscan::ui {

// Background and text colour shared by every dialog and message box of a
// program. Buttons, edit fields and lists keep the system's own colours.
struct DialogColors {
    Rgb background;
    Rgb text;

    friend bool operator==(const DialogColors&, const DialogColors&) = default;
};

}  // namespace lumiscan::ui
