// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumiscan::cli {

// Splits a command's arguments into flags ("--json"), options with a value
// ("--ip 198.18.0.5" or "--ip=198.18.0.5") and positional words.
class Arguments {
public:
    // valueOptions names the options that take a value ("--ip").
    Arguments(const std::vector<std::string>& args, const std::set<std::string>& flags,
              const std::set<std::string>& valueOptions);

    [[nodiscard]] bool ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] bool has(const std::string& flag) const { return seen_.count(flag) != 0; }
    [[nodiscard]] std::optional<std::string> value(const std::string& option) const;
    [[nodiscard]] const std::vector<std::string>& positional() const { return positional_; }

private:
    std::set<std::string> seen_;
    std::vector<std::pair<std::string, std::string>> values_;
    std::vector<std::string> positional_;
    std::string error_;
};

}  // namespace lumiscan::cli
