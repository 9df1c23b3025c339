// SPDX-License-Identifier: MIT
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_session.h"
#include "cli/command.h"
#include "cli/host_help.h"
#include "base/version.h"
#ifdef _WIN32
#include "platform/windows/windows_services.h"
#else
#include "platform/linux/linux_services.h"
#endif

using lumiscan::cli::Command;
using lumiscan::cli::CommandIo;

namespace {

void printUsage(std::ostream& out) {
    out << "lumiscan-cli: find and manage the storage boxes on this LAN\n\n"
           "Usage: lumiscan-cli COMMAND [ARGS...]\n\nCommands:\n";
    auto commands = lumiscan::cli::registeredCommands();
    std::sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const auto& c : commands) out << "  " << c.synopsis << "\n";
    out << "\nGlobal options:\n  --interface ADDRESS   use only the local IPv4 address ADDRESS for discovery and requests\n"
           "  --version             print the version and exit\n"
           "\n'lumiscan-cli COMMAND --help' explains a command, with examples.\n"
           "Exit codes: 0 done, 1 refused or failed, 2 bad usage or input, 3 device not found or no answer.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    auto platform = lumiscan::platform::makeWindowsServices();
#else
    auto platform = lumiscan::platform::makeLinuxServices();
#endif
    CommandIo io{std::cin, std::cout, std::cerr, *platform};
    // "--interface ADDRESS" applies to every command that talks to boxes.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--interface" || arg.rfind("--interface=", 0) == 0) {
            std::string value;
            if (arg == "--interface") {
                if (i + 1 >= argc) {
                    std::cerr << "lumiscan-cli: --interface needs a local IPv4 address\n";
                    return lumiscan::cli::kExitUsage;
                }
                value = argv[++i];
            } else {
                value = arg.substr(12);
            }
            if (!lumiscan::cli::isAddressText(value)) {
                std::cerr << "lumiscan-cli: --interface '" << value << "' is not an IPv4 address like 198.18.1.2\n";
                return lumiscan::cli::kExitUsage;
            }
            lumiscan::cli::CliSession::restrictToInterface(value);
            continue;
        }
        args.push_back(arg);
    }
    if (args.empty()) {
        printUsage(std::cerr);
        return lumiscan::cli::kExitUsage;
    }
    if (args[0] == "--version") {
        std::cout << lumiscan::kVersionText << "\n";
        return lumiscan::cli::kExitOk;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(std::cout);
        return lumiscan::cli::kExitOk;
    }
    for (const auto& command : lumiscan::cli::registeredCommands()) {
        if (command.name != args[0]) continue;
        std::vector<std::string> rest(args.begin() + 1, args.end());
        if (std::find(rest.begin(), rest.end(), "--help") != rest.end() ||
            std::find(rest.begin(), rest.end(), "-h") != rest.end()) {
            std::cout << "Usage: lumiscan-cli " << command.synopsis << "\n\n"
                      << lumiscan::cli::withHostHelp(command.help, platform->hostHelpTexts());
            return lumiscan::cli::kExitOk;
        }
        return command.run(rest, io);
    }
    std::cerr << "lumiscan-cli: unknown command '" << args[0] << "'\n\n";
    printUsage(std::cerr);
    return lumiscan::cli::kExitUsage;
}
