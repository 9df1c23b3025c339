// SPDX-License-Identifier: MIT
#pragma once

// Each subcommand of lumiscan-cli lives in its own file and registers itself
// with a static RegisterCommand object; main() only dispatches.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/services.h"

namespace lumiscan::cli {

enum ExitCode : int {
    kExitOk = 0,        // done
    kExitFailed = 1,    // refused or failed
    kExitUsage = 2,     // bad usage or input
    kExitNotFound = 3,  // device not found or no answer
};

struct CommandIo {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // The host's side of every interface, picked by main.
    platform::Services& platform;
};

struct Command {
    std::string name;      // "discover", "payload", ...
    std::string synopsis;  // one line: "discover [--json]"
    std::string help;      // full text for "lumiscan-cli NAME --help", with examples
    // args excludes the command name itself. "--help" is handled before run.
    std::function<int(const std::vector<std::string>& args, CommandIo& io)> run;
};

const std::vector<Command>& registeredCommands();

struct RegisterCommand {
    explicit RegisterCommand(Command command);
};

}  // namespace lumiscan::cli
