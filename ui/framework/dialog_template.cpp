// SPDX-License-Identifier: MIT
#include "ui/framework/dialog_template.h"

namespace lumiscan::ui {

const ControlTemplate* DialogTemplate::findControl(int controlId) const {
    if (controlId == kNoControlId) {
        return nullptr;
    }
    for (const ControlTemplate& control : controls) {
        if (control.id == controlId) {
            return &control;
        }
    }
    return nullptr;
}

}  // namespace lumiscan::ui
