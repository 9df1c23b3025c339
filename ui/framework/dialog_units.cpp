// SPDX-License-Identifier: MIT
#include "ui/framework/dialog_units.h"

namespace lumiscan::ui {

namespace {

// a * b / c rounded half away from zero, as the platform's layout maths does.
int scaleRounded(int a, int b, int c) {
    if (c == 0) {
        return 0;
    }
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    const long long rounded = product >= 0 ? (product + half) / c : (product - half) / c;
    return static_cast<int>(rounded);
}

}  // namespace

DialogUnits DialogUnits::fromLetterAdvance(int advanceOf52Letters, int fontHeight) {
    return DialogUnits{(advanceOf52Letters / 26 + 1) / 2, fontHeight};
}

int DialogUnits::toPixelsX(int dlu) const { return scaleRounded(dlu, baseX, 4); }

int DialogUnits::toPixelsY(int dlu) const { return scaleRounded(dlu, baseY, 8); }

PixelRect DialogUnits::toPixels(const DluRect& rect) const {
    return PixelRect{toPixelsX(rect.x), toPixelsY(rect.y), toPixelsX(rect.width), toPixelsY(rect.height)};
}

}  // namespace lumiscan::ui
