// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace lumiscan::ui {

// The dialog font of a template. The size is in points at the 96 dots per
// inch the templates were laid out for.
struct FontChoice {
    std::string family;
    int pointSize = 8;

    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

}  // namespace lumiscan::ui
