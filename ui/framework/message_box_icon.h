// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::ui {

enum class MessageBoxIcon {
    None,
    Stop,
    Exclamation,
    Information,
    Question,
};

}  // namespace lumiscan::ui
