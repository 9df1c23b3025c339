// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::ui {

enum class ControlClass {
    PushButton,
    GroupBox,
    Label,  // static text
    Icon,   // static picture of an icon resource
    Edit,
    ComboBox,
    ListView,
    IpAddress,
    ProgressBar,
};

}  // namespace lumiscan::ui
