// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::ui {

// A rectangle in dialog units: x and width in quarters of the font's average
// character width, y and height in eighths of its height. Templates are laid
// out in these so that a dialog keeps its proportions whatever the font.
struct DluRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const DluRect&, const DluRect&) = default;
};

}  // namespace lumiscan::ui
