// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/command_starter.h"

namespace lumiscan::platform {

// Starts a command line without a shell: the line is split into words by
// the shell's quoting rules (GLib's g_shell_parse_argv), and the program
// is looked up in PATH and run directly, so nothing in a browser command
// or a URL is ever interpreted. "explorer" stands for the desktop's own
// URL opener, xdg-open.
class SpawnCommandStarter final : public CommandStarter {
public:
    std::uint32_t startCommand(const std::string& commandLine) override;
};

// The words the command line runs as, "explorer" already replaced;
// nothing when the line has no words or broken quoting.
std::optional<std::vector<std::string>> commandWords(const std::string& commandLine);

}  // namespace lumiscan::platform
