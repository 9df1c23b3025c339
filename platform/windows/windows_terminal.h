// SPDX-License-Identifier: MIT
#pragma once

#include "platform/terminal.h"

namespace lumiscan::platform {

// Standard input's console through its console mode.
class WindowsTerminal final : public Terminal {
public:
    bool inputIsTerminal() override;
    void setInputEcho(bool on) override;

private:
    unsigned long saved_ = 0;
    bool quiet_ = false;
};

}  // namespace lumiscan::platform
