// SPDX-License-Identifier: MIT
#include "cli/arguments.h"

namespace lumiscan::cli {

Arguments::Arguments(const std::vector<std::string>& args, const std::set<std::string>& flags,
                     const std::set<std::string>& valueOptions) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            positional_.insert(positional_.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            return;
        }
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            std::string name = arg;
            std::optional<std::string> inlineValue;
            if (auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
            if (flags.count(name) != 0 && !inlineValue) {
                seen_.insert(name);
            } else if (valueOptions.count(name) != 0) {
                std::string v;
                if (inlineValue) {
                    v = *inlineValue;
                } else if (i + 1 < args.size()) {
                    v = args[++i];
                } else {
                    error_ = "option " + name + " needs a value";
                    return;
                }
                seen_.insert(name);
                values_.emplace_back(name, v);
            } else {
                error_ = "unknown option " + name;
                return;
            }
        } else {
            positional_.push_back(arg);
        }
    }
}

std::optional<std::string> Arguments::value(const std::string& option) const {
    for (auto it = values_.rbegin(); it != values_.rend(); ++it)
        if (it->first == option) return it->second;
    return std::nullopt;
}

}  // namespace lumiscan::cli
