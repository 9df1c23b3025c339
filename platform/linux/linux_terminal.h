// SPDX-License-Identifier: MIT
#pragma once

#include "platform/terminal.h"

namespace lumiscan::platform {

// Standard input's terminal through termios. The saved settings live in
// the process, not the object: a signal handler has to reach them.
class LinuxTerminal final : public Terminal {
public:
    bool inputIsTerminal() override;
    void setInputEcho(bool on) override;
    bool errorIsTerminal() override;
    void handleEndingSignals() override;
    void setOpenLine(bool open) override;
};

}  // namespace lumiscan::platform
