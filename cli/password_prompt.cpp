// SPDX-License-Identifier: MIT
#include "cli/password_prompt.h"

#include <istream>
#include <ostream>

namespace lumiscan::cli {

std::optional<std::string> readPasswordLine(std::istream& in, std::ostream& err, platform::Terminal& terminal,
                                            bool onTerminal, const std::string& prompt) {
    std::string line;
    if (!onTerminal) {
        if (!std::getline(in, line)) return std::nullopt;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
    terminal.setInputEcho(false);
    err << prompt << std::flush;
    const bool ok = static_cast<bool>(std::getline(in, line));
    terminal.setInputEcho(true);
    err << "\n";
    if (!ok) return std::nullopt;
    return line;
}

}  // namespace lumiscan::cli
