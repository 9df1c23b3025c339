// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "ui/framework/dlu_rect.h"
#include "ui/framework/pixel_rect.h"

namespace lumiscan::ui {

// The font's dialog base units and the mapping of template coordinates to
// pixels. baseX is the average width of the 52 Latin letters, rounded the
// way the original window system rounds it; baseY is the font's height.
struct DialogUnits {
    int baseX = 0;
    int baseY = 0;

    // From the advance width of "A..Za..z" set in the dialog font.
    static DialogUnits fromLetterAdvance(int advanceOf52Letters, int fontHeight);

    int toPixelsX(int dlu) const;
    int toPixelsY(int dlu) const;
    // Each field is mapped on its own (not the right edge), like the
    // template loader of the platform the layouts were drawn for.
    PixelRect toPixels(const DluRect& rect) const;

    friend bool operator==(const DialogUnits&, const DialogUnits&) = default;
};

// The 52 letters whose average width makes baseX.
inline constexpr std::string_view kBaseUnitSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace lumiscan::ui
