// SPDX-License-Identifier: MIT
#pragma once

#include "base/user_message.h"
#include "ui/framework/message_box_icon.h"

namespace lumiscan::ui {

// The message box icon for a message of the core flows.
inline MessageBoxIcon messageBoxIconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Stop: return MessageBoxIcon::Stop;
        case MessageIcon::Exclamation: return MessageBoxIcon::Exclamation;
        case MessageIcon::Information: return MessageBoxIcon::Information;
        case MessageIcon::None: break;
    }
    return MessageBoxIcon::None;
}

}  // namespace lumiscan::ui
