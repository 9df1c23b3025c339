// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "ui/framework/control_class.h"
#include "ui/framework/control_style.h"
#include "ui/framework/dlu_rect.h"

namespace lumiscan::ui {

// Static texts and group boxes that no code looks up carry this id.
inline constexpr int kNoControlId = -1;

struct ControlTemplate {
    int id = kNoControlId;
    ControlClass controlClass = ControlClass::Label;
    std::string text;
    ControlStyle style = ControlStyle::None;
    DluRect rect;
    // Initial items of a combo box, loaded before the dialog's
    // initialisation runs (a sorted combo box sorts them).
    std::vector<std::string> items;
    // Icon resource shown by an Icon control; its size comes from the image.
    int iconId = 0;
};

}  // namespace lumiscan::ui
