// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::ui {

// What a control tells its dialog; the key of a message-map entry together
// with the control's id.
enum class ControlEvent {
    ButtonClicked,      // push button pressed (mouse, Space, Enter on it, click())
    ListClicked,        // mouse click in a list view, also on empty space
    ListDoubleClicked,  // the second click of a double click, instead of a second ListClicked
    ListKeySelected,    // the keyboard moved a list view's selection to another row
    SelectionChanged,   // the user picked a combo box item
    TextChanged,        // the user edited an edit field
};

}  // namespace lumiscan::ui
