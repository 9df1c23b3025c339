// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

namespace lumiscan {

// What the language flow keeps between its steps: the checks, the install
// and the restart wait each leave their part here for the next one and for
// whoever started the flow. The window keeps one for the whole run; the
// command line makes one per install.
struct LanguageFlowState {
    // The list position chosen (the language table's index); -1 when the
    // list had no selection.
    int languageIndex = 0;
    // How the flow ended: 0 after a full restart wait, -1 when a check or
    // Cancel stopped it. Written by the restart worker's thread too.
    std::atomic<std::int32_t> outcome{0};
    // The last install stopped before set-codepage (a copy failed, an
    // unknown share name, no language files in this build).
    bool copyFailed = false;
};

}  // namespace lumiscan
