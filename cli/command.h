// SPDX-License-Identifier: MIT
#pragma once

// Each subcommand of lumiscan-cli lives in its own file and declares itself
// (its arguments, options, help and run) in one function that
// command_table.cpp lists; the usage line and the help are made from that
// declaration, and cli_program.cpp checks every argument against it before
// a command runs, so a usage error never follows a request.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "platform/services.h"

namespace lumiscan::cli {

enum ExitCode : int {
    kExitOk = 0,        // done
    kExitFailed = 1,    // refused or failed
    kExitUsage = 2,     // bad usage or input: nothing was sent
    kExitNotFound = 3,  // a box was not found or gave no answer
};

// The options every command takes, wherever they stand on the line.
struct GlobalOptions {
    std::string interface;  // "--interface": a local address or interface name; empty for all
    bool json = false;      // results and errors as JSON on standard output
    bool quiet = false;     // only results and errors
    bool verbose = false;   // also the trace lines of each answer
    // The codepage 8-bit box texts are shown in ("--codepage", else the
    // locale's); 0 for the plain rule.
    int codepage = 0;
    bool codepageGiven = false;
};

struct CommandIo {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // The host's side of every interface, picked by main.
    platform::Services& platform;
    GlobalOptions options{};
    // The user's locale (LC_ALL, LC_CTYPE or LANG), for the default codepage.
    std::string locale{};
    // True when `in` is the terminal of platform.terminal(), so a password
    // can be asked without echo.
    bool inputIsTerminal = false;
    // Where a progress bar is drawn: standard error when it is a terminal,
    // else nowhere.
    std::ostream* progress = nullptr;
    // How many rounds "discover --watch" runs before it ends; none: until
    // it is interrupted. A test gives a number.
    std::optional<int> watchRounds{};
    // Notes on the way ("Checking the box's disk...") unless --quiet.
    [[nodiscard]] bool chatty() const { return !options.quiet; }
};

// A word on the command line after the command's name.
struct ArgumentSpec {
    std::string name;  // "BOX", "SHARE", ...
    std::string help;
    bool optional = false;
};

// The box a command acts on; its text is checked before anything is sent.
inline const ArgumentSpec kBoxArgument{"BOX", "the box's IP address, or its name as 'discover' lists it"};

struct OptionSpec {
    std::string name;       // "--ip"
    std::string valueName;  // "A"; empty for a flag
    std::string help;
    bool required = false;
};

struct Command {
    std::string name;     // "discover", "payload", ...
    std::string summary;  // one line for the command list
    std::vector<ArgumentSpec> arguments;
    std::vector<OptionSpec> options;
    std::string description;  // what it does; "{map-letter}" and the like are the host's sentences
    std::string examples;     // lines without the leading "  "
    // With --json the command prints its own JSON result; otherwise its
    // lines on standard output are given as {"exit": 0, "lines": [...]}.
    bool printsJson = false;
    // A usage line of its own where the arguments alone cannot say it
    // ("payload list | payload extract DIR"); else made from the declaration.
    std::string synopsis;
    // Called only with arguments the declaration allows; "--help" is answered before.
    std::function<int(const Arguments& args, CommandIo& io)> run;
};

// "set-static BOX --ip A --netmask M --gateway G [--force]"
std::string usageLine(const Command& command);
// The whole of "lumiscan-cli NAME --help".
std::string helpText(const Command& command, const platform::HostHelpTexts& host);

}  // namespace lumiscan::cli
