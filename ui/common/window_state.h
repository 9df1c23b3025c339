// SPDX-License-Identifier: MIT
#pragma once

#include "multilang/language_flow_state.h"
#include "protocol/lan_panel_texts.h"
#include "protocol/login_credentials.h"

namespace lumiscan::ui {

// What the window keeps between one click and the next, beyond the
// devices and the selection: the state of its flows, handed to each call
// that needs it.
struct WindowState {
    LanguageFlowState language;
    // The login the last LAN settings or Connect was made with.
    LoginCredentials login;
    // What the LAN panel's Apply last took, for every command the window
    // builds (set-codepage and the language install's included).
    LanPanelTexts lanTexts;
};

}  // namespace lumiscan::ui
