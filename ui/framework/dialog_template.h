// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "ui/framework/control_template.h"
#include "ui/framework/dialog_style.h"
#include "ui/framework/dlu_rect.h"
#include "ui/framework/font_choice.h"

namespace lumiscan::ui {

// One dialog resource: the window and its controls, in tab order. The
// first control of the list is also the topmost where controls overlap
// (group boxes come late, so they lie under what they frame).
struct DialogTemplate {
    int id = 0;
    std::string caption;
    FontChoice font;
    DluRect rect;
    DialogStyle style = DialogStyle::None;
    std::vector<ControlTemplate> controls;

    const ControlTemplate* findControl(int controlId) const;
};

}  // namespace lumiscan::ui
