// SPDX-License-Identifier: MIT
#include "cli/command.h"

#include <sstream>

#include "cli/host_help.h"

namespace lumiscan::cli {

std::string usageLine(const Command& command) {
    if (!command.synopsis.empty()) return command.synopsis;
    std::string line = command.name;
    for (const auto& argument : command.arguments)
        line += argument.optional ? " [" + argument.name + "]" : " " + argument.name;
    for (const auto& option : command.options) {
        std::string word = option.name + (option.valueName.empty() ? "" : " " + option.valueName);
        line += option.required ? " " + word : " [" + word + "]";
    }
    return line;
}

std::string helpText(const Command& command, const platform::HostHelpTexts& host) {
    std::ostringstream text;
    text << "Usage: lumiscan-cli " << usageLine(command) << "\n\n"
         << "lumiscan-cli " << command.name << ": " << command.summary << ".\n"
         << withHostHelp(command.description, host);
    auto column = [&text](const std::string& left, const std::string& help) {
        text << "  " << left;
        if (left.size() < 18) text << std::string(18 - left.size(), ' ');
        else text << "\n" << std::string(20, ' ');
        // Continuation lines of a help text line up under its first.
        for (char c : help) {
            text << c;
            if (c == '\n') text << std::string(20, ' ');
        }
        text << "\n";
    };
    if (!command.arguments.empty()) {
        text << "\nArguments:\n";
        for (const auto& argument : command.arguments) column(argument.name, argument.help);
    }
    text << "\nOptions:\n";
    for (const auto& option : command.options)
        column(option.name + (option.valueName.empty() ? "" : " " + option.valueName), option.help);
    column("--json", command.printsJson ? "print the result as JSON" : "print the outcome as a JSON object");
    text << "  (and the global options of 'lumiscan-cli --help')\n";
    text << "\nExamples:\n";
    std::istringstream examples(command.examples);
    for (std::string line; std::getline(examples, line);) text << "  " << line << "\n";
    return text.str();
}

}  // namespace lumiscan::cli
