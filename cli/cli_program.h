// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace lumiscan::cli {

// The whole of lumiscan-cli after main has picked the platform: the global
// options, help, the command's arguments checked against its declaration,
// the run, the JSON form of its outcome and the check that the output was
// written. `args` excludes the program's name. Unit tests call this with
// fake services, as main calls it with the host's.
int runProgram(const std::vector<std::string>& args, CommandIo& io);

// The general help: commands, global options, exit codes.
std::string generalHelp();

// The name in `names` closest to a mistyped `word`, when one is close enough
// to be what was meant.
std::optional<std::string> closestName(const std::string& word, const std::vector<std::string>& names);

}  // namespace lumiscan::cli
