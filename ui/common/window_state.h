// SPDX-License-Identifier: MIT
#pragma once

#include "multilang/language_flow_state.h"

namespace lumiscan::ui {

// What the window keeps between one click and the next, beyond the
// devices and the selection: the state of its flows, handed to each call
// that needs it.
struct WindowState {
    LanguageFlowState language;
};

}  // namespace lumiscan::ui
