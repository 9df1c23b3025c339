// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/control.h"

namespace lumiscan::ui {

class PushButton : public Control {
public:
    // Presses the button as the user would: the dialog receives
    // ControlEvent::ButtonClicked if the button is enabled.
    virtual void click() = 0;
};

}  // namespace lumiscan::ui
