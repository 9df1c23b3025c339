// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::ui {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace lumiscan::ui
