// SPDX-License-Identifier: MIT
#include <iomanip>
#include <ostream>

#include "cli/command_table.h"
#include "cli/json_writer.h"
#include "base/languages.h"

namespace lumiscan::cli {

namespace {

int runLanguages(const Arguments&, CommandIo& io) {
    if (io.options.json) {
        JsonValue list = JsonValue::array();
        for (std::size_t i = 0; i < kLanguages.size(); ++i)
            list.push_back({{"index", i}, {"language", kLanguages[i].listText}, {"codepage", kLanguages[i].codepage}});
        io.out << jsonDocument(list);
        return kExitOk;
    }
    io.out << std::left << std::setw(7) << "Index" << std::setw(22) << "Language"
           << "Codepage\n";
    for (std::size_t i = 0; i < kLanguages.size(); ++i)
        io.out << std::left << std::setw(7) << i << std::setw(22) << kLanguages[i].listText << kLanguages[i].codepage
               << "\n";
    return kExitOk;
}

}  // namespace

Command languagesCommand() {
    return Command{"languages",
                   "the six languages the install offers",
                   {},
                   {},
                   "Lists the languages the language install offers, with the index and the\n"
                   "codepage either can be given as to install-language.\n",
                   "lumiscan-cli languages\nlumiscan-cli languages --json\n",
                   true,
                   {},
                   runLanguages};
}

}  // namespace lumiscan::cli
