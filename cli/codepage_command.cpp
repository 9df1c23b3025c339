// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cctype>
#include <ostream>

#include "cli/arguments.h"
#include "cli/cli_session.h"
#include "cli/command.h"

namespace lumiscan::cli {

namespace {

int runCodepage(const std::vector<std::string>& args, CommandIo& io) {
    Arguments parsed(args, {}, {});
    if (!parsed.ok() || parsed.positional().size() != 2) {
        io.err << "lumiscan-cli codepage: " << (parsed.ok() ? "needs the device's IP address and a codepage" : parsed.error())
               << "\nUsage: lumiscan-cli codepage IP NUMBER\n";
        return kExitUsage;
    }
    const std::string& number = parsed.positional()[1];
    if (number.empty() || number.size() > 31 ||
        !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); })) {
        io.err << "lumiscan-cli codepage: '" << number << "' is not a codepage number such as 950\n";
        return kExitUsage;
    }
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    session.state.codepage = number;
    if (session.transactions().setCodepage() == 0) {
        io.err << "lumiscan-cli: the device at " << parsed.positional()[0] << " did not confirm codepage " << number
               << "\n";
        return kExitNotFound;
    }
    io.out << "Codepage " << number << " set on " << parsed.positional()[0] << ".\n";
    return kExitOk;
}

const RegisterCommand registration{Command{
    "codepage", "codepage IP NUMBER",
    "Tells the box at IP to use the given codepage (set-codepage). The language\n"
    "install does this itself after copying its files; this command only sends\n"
    "the number.\n\n"
    "Examples:\n  lumiscan-cli codepage 198.18.1.20 950\n",
    runCodepage}};

}  // namespace
}  // namespace lumiscan::cli
