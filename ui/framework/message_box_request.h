// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "ui/framework/message_box_icon.h"

namespace lumiscan::ui {

class Dialog;

// One message box with an OK button. The caption is the one shown: an empty
// caption has already been replaced by the application's name.
struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageBoxIcon icon = MessageBoxIcon::None;
    Dialog* owner = nullptr;
};

}  // namespace lumiscan::ui
