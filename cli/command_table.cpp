// SPDX-License-Identifier: MIT
#include "cli/command_table.h"

namespace lumiscan::cli {

const std::vector<Command>& commandTable() {
    // Listed here, not registered by static objects: the commands live in a
    // library, and a linker keeps no object file that nothing names.
    static const std::vector<Command> commands = {
        discoverCommand(), sharesCommand(),   statusCommand(),    setStaticCommand(),
        setDhcpCommand(),  codepageCommand(), mapCommand(),       drivesCommand(),
        unmapCommand(),    openWebCommand(),  languagesCommand(), installLanguageCommand(),
        payloadCommand(),
    };
    return commands;
}

}  // namespace lumiscan::cli
