// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/control_event.h"

namespace lumiscan::ui {

struct Notification {
    int controlId = 0;
    ControlEvent event = ControlEvent::ButtonClicked;
    // ListClicked: the row under the mouse, -1 for empty space.
    int row = -1;
    // What the handler answers to the control; nothing reads it yet, but the
    // list handlers of the main window set it as the platform expects.
    long result = 0;
};

}  // namespace lumiscan::ui
