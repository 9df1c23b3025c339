// SPDX-License-Identifier: MIT
#pragma once

#include <termios.h>

#include "platform/terminal.h"

namespace lumiscan::platform {

// Standard input's terminal through termios.
class LinuxTerminal final : public Terminal {
public:
    bool inputIsTerminal() override;
    void setInputEcho(bool on) override;

private:
    termios saved_{};
    bool quiet_ = false;
};

}  // namespace lumiscan::platform
