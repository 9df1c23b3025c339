// SPDX-License-Identifier: MIT
#include "cli/command.h"

namespace lumiscan::cli {

namespace {
std::vector<Command>& table() {
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

const std::vector<Command>& registeredCommands() { return table(); }

RegisterCommand::RegisterCommand(Command command) { table().push_back(std::move(command)); }

}  // namespace lumiscan::cli
