// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cctype>
#include <ostream>

#include "base/languages.h"
#include "cli/cli_session.h"
#include "cli/command_table.h"

namespace lumiscan::cli {

namespace {

int runCodepage(const Arguments& parsed, CommandIo& io) {
    const std::string& number = parsed.positional()[1];
    if (number.empty() || number.size() > 31 ||
        !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); })) {
        io.err << "lumiscan-cli codepage: '" << number << "' is not a codepage number such as 950\n";
        return kExitUsage;
    }
    const bool known = std::any_of(kLanguages.begin(), kLanguages.end(),
                                   [&number](const auto& language) { return language.codepageText == number; });
    if (!known && !parsed.has("--force")) {
        io.err << "lumiscan-cli codepage: none of the six languages uses codepage " << number
               << "; a box told it restarts with character-set files it may not have, and names outside ASCII "
                  "may then show wrongly on its shares. 'lumiscan-cli languages' lists the codepages; add --force "
                  "to send "
               << number << " all the same\n";
        return kExitUsage;
    }
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    if (session.transactions().setCodepage(CodepageText(number), session.lanTexts) == 0) {
        io.err << "lumiscan-cli: the box at " << session.boxAddress() << " gave no answer to codepage " << number
               << "; it may not have taken it: 'lumiscan-cli status " << session.boxAddress()
               << "' shows its codepage\n";
        return kExitNotFound;
    }
    io.out << "Codepage " << number << " set on " << session.boxAddress() << ".\n";
    return kExitOk;
}

}  // namespace

Command codepageCommand() {
    return Command{"codepage",
                   "tell the box a codepage",
                   {kBoxArgument, {"NUMBER", "a codepage number, such as 950"}},
                   {{"--force", "", "send a codepage that none of the six languages uses"}},
                   "Tells the box BOX to use the given codepage (set-codepage). The language\n"
                   "install does this itself after copying its files; this command only sends\n"
                   "the number. A number that none of the six languages uses is refused unless\n"
                   "--force is given ('lumiscan-cli languages' lists theirs).\n",
                   "lumiscan-cli codepage 198.18.1.20 950\n",
                   false,
                   {},
                   runCodepage};
}

}  // namespace lumiscan::cli
