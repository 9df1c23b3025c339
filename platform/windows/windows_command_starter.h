// SPDX-License-Identifier: MIT
#pragma once

#include "platform/command_starter.h"

namespace lumiscan::platform {

// WinExec with the window hidden: its result is the number the web
// launch's fallback rule is written against. No shell is involved.
class WindowsCommandStarter final : public CommandStarter {
public:
    std::uint32_t startCommand(const std::string& commandLine) override;
};

}  // namespace lumiscan::platform
