// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace lumiscan::platform {

struct ProgramOutput {
    int exitCode = -1;
    std::string out;  // standard output, cut at kProgramOutputLimit
};

inline constexpr std::size_t kProgramOutputLimit = 1 << 20;

// Runs a system tool by its fixed words, with no shell, found only in the
// system's own folders (/usr/sbin, /usr/bin, /sbin, /bin) whatever PATH
// says, with standard input and errors on /dev/null and LC_ALL=C so its
// output reads the same everywhere. Killed after `limit`; nothing when it
// is missing, could not start, was killed or died of a signal.
std::optional<ProgramOutput> runSystemTool(const std::vector<std::string>& words, std::chrono::milliseconds limit);

}  // namespace lumiscan::platform
