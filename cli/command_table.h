// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "cli/command.h"

namespace lumiscan::cli {

// Each command's declaration, from its own file.
Command codepageCommand();
Command discoverCommand();
Command drivesCommand();
Command installLanguageCommand();
Command languagesCommand();
Command mapCommand();
Command openWebCommand();
Command payloadCommand();
Command setDhcpCommand();
Command setStaticCommand();
Command sharesCommand();
Command statusCommand();
Command unmapCommand();

// Every command, in the order the general help lists them.
const std::vector<Command>& commandTable();

}  // namespace lumiscan::cli
