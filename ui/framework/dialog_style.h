// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace lumiscan::ui {

enum class DialogStyle : std::uint32_t {
    None = 0,
    Popup = 1u << 0,
    Caption = 1u << 1,     // title bar
    SystemMenu = 1u << 2,  // window menu and close box
    MinimizeBox = 1u << 3,
    ModalFrame = 1u << 4,
    AppWindow = 1u << 5,  // shown on the task bar
};

constexpr DialogStyle operator|(DialogStyle a, DialogStyle b) {
    return static_cast<DialogStyle>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr bool hasStyle(DialogStyle set, DialogStyle bit) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(bit)) != 0;
}

}  // namespace lumiscan::ui
