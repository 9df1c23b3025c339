// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace lumiscan::ui {

// Style bits of a control in a template. Every control is a visible child;
// only what differs between controls is written down.
enum class ControlStyle : std::uint32_t {
    None = 0,
    TabStop = 1u << 0,
    Border = 1u << 1,
    DefaultButton = 1u << 2,
    ReportView = 1u << 3,
    SingleSelection = 1u << 4,
    ShowSelectionAlways = 1u << 5,
    DropDownList = 1u << 6,
    Sorted = 1u << 7,
    VerticalScroll = 1u << 8,
    AutoHorizontalScroll = 1u << 9,
    Password = 1u << 10,
    NoPrefix = 1u << 11,
    Smooth = 1u << 12,
    Disabled = 1u << 13,
};

constexpr ControlStyle operator|(ControlStyle a, ControlStyle b) {
    return static_cast<ControlStyle>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr bool hasStyle(ControlStyle set, ControlStyle bit) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(bit)) != 0;
}

}  // namespace lumiscan::ui
