// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace lumiscan::platform {

// Starts a command line without waiting for it, and answers with the
// numbers the web launch's fallback rule is written against.
class CommandStarter {
public:
    static constexpr std::uint32_t kNoResources = 0;
    static constexpr std::uint32_t kProgramNotFound = 2;
    static constexpr std::uint32_t kPathNotFound = 3;
    static constexpr std::uint32_t kBadExecutable = 11;
    // Any result above this means the program was started.
    static constexpr std::uint32_t kStartedAbove = 31;

    virtual ~CommandStarter() = default;
    // The first word is the program, the rest its arguments; "explorer URL"
    // opens the URL with the desktop's own handler.
    virtual std::uint32_t startCommand(const std::string& commandLine) = 0;
};

}  // namespace lumiscan::platform
