// SPDX-License-Identifier: MIT
#include "cli/cli_program.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>
#include <streambuf>

#include "base/locale_codepage.h"
#include "base/version.h"
#include "cli/box_text.h"
#include "cli/cli_session.h"
#include "cli/command_table.h"
#include "cli/json_writer.h"

namespace lumiscan::cli {

namespace {

// Everything written to it goes to two streams: with --json the messages
// still reach a person on standard error, and are kept for the JSON error.
class TeeBuffer final : public std::streambuf {
public:
    TeeBuffer(std::ostream& first, std::ostream& second) : first_(first), second_(second) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        first_.put(ch);
        second_.put(ch);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        first_.write(s, n);
        second_.write(s, n);
        return n;
    }
    int sync() override {
        first_.flush();
        return 0;
    }

private:
    std::ostream& first_;
    std::ostream& second_;
};

const char* exitKind(int code) {
    switch (code) {
        case kExitOk: return "done";
        case kExitUsage: return "usage";
        case kExitNotFound: return "no-answer";
        default: return "failed";
    }
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

const Command* findCommand(const std::string& name) {
    for (const auto& command : commandTable())
        if (command.name == name) return &command;
    return nullptr;
}

std::vector<std::string> commandNames() {
    std::vector<std::string> names;
    for (const auto& command : commandTable()) names.push_back(command.name);
    return names;
}

int usageError(CommandIo& io, const Command* command, const std::string& why) {
    io.err << "lumiscan-cli" << (command ? " " + command->name : std::string()) << ": " << why << "\n";
    if (command) io.err << "Usage: lumiscan-cli " << usageLine(*command) << "\n";
    else io.err << "'lumiscan-cli --help' lists the commands.\n";
    return kExitUsage;
}

// Takes the global options out of `args`, wherever they stand before "--".
// Returns an exit code when they are wrong.
std::optional<int> takeGlobalOptions(std::vector<std::string>& args, CommandIo& io) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<long>(i), args.end());
            break;
        }
        if (arg == "--json") io.options.json = true;
        else if (arg == "--codepage" || arg.rfind("--codepage=", 0) == 0) {
            if (arg == "--codepage" && i + 1 >= args.size())
                return usageError(io, nullptr, "--codepage needs a codepage number such as 950, or 0");
            const std::string value = arg == "--codepage" ? args[++i] : arg.substr(11);
            const std::optional<int> codepage = codepageNumber(value);
            if (!codepage)
                return usageError(io, nullptr, "--codepage '" + value + "' is not a codepage number such as 950, or 0");
            io.options.codepage = *codepage;
            io.options.codepageGiven = true;
        } else if (arg == "--quiet" || arg == "-q") io.options.quiet = true;
        else if (arg == "--verbose" || arg == "-v") io.options.verbose = true;
        else if (arg == "--interface" || arg.rfind("--interface=", 0) == 0) {
            if (arg == "--interface" && i + 1 >= args.size())
                return usageError(io, nullptr, "--interface needs a local IPv4 address or an interface name");
            const std::string value = arg == "--interface" ? args[++i] : arg.substr(12);
            // A local address (checked against this PC's once the network is up) or an interface name.
            const bool looksLikeAddress = !value.empty() && value.find_first_not_of("0123456789.") == std::string::npos;
            const bool looksLikeName = !value.empty() && value.size() <= 15 &&
                                       value.find_first_not_of(
                                           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                           "0123456789._-@") == std::string::npos;
            if ((looksLikeAddress && !isAddressText(value)) || (!looksLikeAddress && !looksLikeName))
                return usageError(io, nullptr,
                                  "--interface '" + value +
                                      "' is not an IPv4 address like 198.18.1.2 nor an interface name like eth0");
            io.options.interface = value;
        } else {
            rest.push_back(arg);
        }
    }
    if (!io.options.codepageGiven) io.options.codepage = lumiscan::codepageForLocale(io.locale);
    if (io.options.quiet && io.options.verbose)
        return usageError(io, nullptr, "--quiet and --verbose contradict each other; give one of them");
    args = std::move(rest);
    return std::nullopt;
}

// The command's arguments against its declaration; nothing when they fit.
std::optional<std::string> checkArguments(const Command& command, const std::vector<std::string>& words,
                                          Arguments& parsed) {
    std::set<std::string> flags, valueOptions;
    // The global options count as the command's own for a slip's suggestion.
    std::vector<std::string> optionNames = {"--json", "--quiet", "--verbose", "--interface", "--help"};
    for (const auto& option : command.options) {
        (option.valueName.empty() ? flags : valueOptions).insert(option.name);
        optionNames.push_back(option.name);
    }
    parsed = Arguments(words, flags, valueOptions);
    if (!parsed.ok()) {
        std::string why = parsed.error();
        if (why.rfind("unknown option ", 0) == 0)
            if (auto near = closestName(why.substr(15), optionNames)) why += "; did you mean " + *near + "?";
        return why;
    }
    std::size_t required = 0;
    for (const auto& argument : command.arguments)
        if (!argument.optional) ++required;
    const auto& positional = parsed.positional();
    if (positional.size() < required) return "needs " + command.arguments[positional.size()].help;
    if (positional.size() > command.arguments.size()) {
        if (command.arguments.empty()) return "takes no arguments";
        return "'" + positional[command.arguments.size()] + "' is one argument too many";
    }
    for (const auto& option : command.options)
        if (option.required && !parsed.value(option.name)) return "needs " + option.name + " " + option.valueName;
    for (std::size_t i = 0; i < positional.size(); ++i)
        if (command.arguments[i].name == kBoxArgument.name)
            if (auto why = boxArgumentError(positional[i])) return *why;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> closestName(const std::string& word, const std::vector<std::string>& names) {
    std::optional<std::string> best;
    std::size_t bestDistance = 0;
    for (const auto& name : names) {
        const std::size_t distance = editDistance(word, name);
        if (!best || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    // Two slips in a word of four or more letters, one in a shorter one.
    if (best && (bestDistance <= (word.size() >= 4 ? 2u : 1u) || (word.size() >= 3 && best->rfind(word, 0) == 0)))
        return best;
    return std::nullopt;
}

std::string generalHelp() {
    std::ostringstream out;
    out << "lumiscan-cli: find and manage the storage boxes on this LAN\n\n"
           "Usage: lumiscan-cli COMMAND [ARGS...] [OPTIONS]\n\nCommands:\n";
    for (const auto& command : commandTable()) {
        // One usage line each: the shell completion reads them from here.
        out << "  " << usageLine(command) << "\n";
    }
    out << "\n'lumiscan-cli help COMMAND' or 'lumiscan-cli COMMAND --help' shows a command's arguments and\n"
           "options, with examples.\n"
           "A BOX is its IPv4 address or its name as 'lumiscan-cli discover' lists it.\n"
           "\nGlobal options (anywhere on the line):\n"
           "  --interface LOCAL   use only this PC's address LOCAL (198.18.1.2) or interface LOCAL (eth0)\n"
           "  --json              results and errors as JSON on standard output\n"
           "  --codepage N        show box names in codepage N (950, 932, ...; 0 none; default: the locale's)\n"
           "  --quiet, -q         print only results and errors\n"
           "  --verbose, -v       also print each answer of a box as a trace line\n"
           "  --version           print the version and exit\n"
           "\nExit codes: 0 done; 1 refused or failed; 2 bad usage or input, nothing was sent;\n"
           "3 a box was not found or gave no answer; 130 interrupted.\n";
    return out.str();
}

namespace {

// Help, the command's name and arguments, and the run; `command` is set once
// the command is known.
int dispatch(std::vector<std::string> args, CommandIo& io, const Command*& command) {
    if (args.empty()) {
        io.err << generalHelp();
        return kExitUsage;
    }
    if (args[0] == "--version") {
        io.out << kVersionText << "\n";
        return kExitOk;
    }
    const auto& host = io.platform.hostHelpTexts();
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        if (args.size() >= 2 && args[0] == "help") {
            if (const Command* asked = findCommand(args[1])) {
                io.out << helpText(*asked, host);
                return kExitOk;
            }
            args.erase(args.begin());
        } else {
            io.out << generalHelp();
            return kExitOk;
        }
    }
    const Command* named = findCommand(args[0]);
    if (!named) {
        const auto near = closestName(args[0], commandNames());
        io.err << "lumiscan-cli: unknown command '" << args[0] << "'";
        if (near) {
            io.err << "; did you mean '" << *near << "'?\n"
                   << "Usage: lumiscan-cli " << usageLine(*findCommand(*near)) << "\n";
        } else {
            io.err << "\n'lumiscan-cli --help' lists the commands.\n";
        }
        return kExitUsage;
    }
    std::vector<std::string> words(args.begin() + 1, args.end());
    if (std::find(words.begin(), words.end(), "--help") != words.end() ||
        std::find(words.begin(), words.end(), "-h") != words.end()) {
        io.out << helpText(*named, host);
        return kExitOk;
    }
    command = named;
    Arguments parsed({}, {}, {});
    if (auto why = checkArguments(*named, words, parsed)) return usageError(io, named, *why);
    return named->run(parsed, io);
}

}  // namespace

int runProgram(const std::vector<std::string>& givenArgs, CommandIo& io) {
    std::vector<std::string> args = givenArgs;
    {
        // A slip in the global options is told as JSON too once --json was seen.
        std::ostringstream why;
        CommandIo checking{io.in, io.out, why, io.platform, io.options, io.locale};
        const auto rc = takeGlobalOptions(args, checking);
        io.options = checking.options;
        io.err << why.str();
        if (rc) {
            if (io.options.json) {
                const auto lines = linesOf(why.str());
                JsonValue list = JsonValue::array();
                for (const auto& line : lines) list.push_back(line);
                std::string message = lines.empty() ? std::string() : lines.front();
                if (message.rfind("lumiscan-cli: ", 0) == 0) message = message.substr(14);
                io.out << jsonDocument(
                    {{"exit", *rc}, {"outcome", exitKind(*rc)}, {"error", message}, {"lines", list}});
            }
            return *rc;
        }
    }

    // With --json what the command writes is kept, to be given as JSON.
    std::ostringstream outKept, errKept;
    TeeBuffer errTee(io.err, errKept);
    std::ostream errBoth(&errTee);
    CommandIo inner{io.in,
                    io.options.json ? static_cast<std::ostream&>(outKept) : io.out,
                    io.options.json ? errBoth : io.err,
                    io.platform,
                    io.options,
                    io.locale,
                    io.inputIsTerminal,
                    io.options.quiet ? nullptr : io.progress,
                    io.watchRounds};
    const Command* command = nullptr;
    const int code = dispatch(args, inner, command);
    const bool printsJson = command != nullptr && command->printsJson;

    if (io.options.json) {
        errBoth.flush();
        if (printsJson && (code == kExitOk || !outKept.str().empty())) {
            // A result, or what was learnt before the failure with nulls
            // where no answer came.
            io.out << outKept.str();
        } else {
            JsonValue result = JsonValue::object();
            result["exit"] = code;
            result["outcome"] = exitKind(code);
            const auto lines = linesOf(code == kExitOk ? outKept.str() : errKept.str());
            if (code != kExitOk) {
                std::string message = lines.empty() ? std::string(exitKind(code)) : lines.front();
                for (const auto& line : lines)
                    if (line.rfind("lumiscan-cli", 0) == 0) {
                        message = line;
                        break;
                    }
                if (auto colon = message.find(": ");
                    message.rfind("lumiscan-cli", 0) == 0 && colon != std::string::npos)
                    message = message.substr(colon + 2);
                result["error"] = message;
            }
            JsonValue list = JsonValue::array();
            for (const auto& line : lines) list.push_back(line);
            result["lines"] = list;
            io.out << jsonDocument(result);
        }
    }
    io.out.flush();
    if (!io.out) {
        io.err << "lumiscan-cli: standard output could not be written (a full disk or a closed pipe); "
                  "the output is incomplete\n";
        return kExitFailed;
    }
    return code;
}

}  // namespace lumiscan::cli
