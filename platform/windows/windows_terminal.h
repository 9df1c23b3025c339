// SPDX-License-Identifier: MIT
#pragma once

#include "platform/terminal.h"

namespace lumiscan::platform {

// Standard input's console through its console mode. The saved mode lives
// in the process: the console's control handler has to reach it.
class WindowsTerminal final : public Terminal {
public:
    bool inputIsTerminal() override;
    void setInputEcho(bool on) override;
    bool errorIsTerminal() override;
    void handleEndingSignals() override;
    void setOpenLine(bool open) override;
};

}  // namespace lumiscan::platform
