// SPDX-License-Identifier: MIT
#include "cli/host_help.h"

#include <gtest/gtest.h>

namespace lumiscan::cli {
namespace {

TEST(CliHostHelp, PutsTheHostsSentencesInAndLeavesOtherBracesAlone) {
    const platform::HostHelpTexts host{"[kept]", "[gone]", "[listed]", "[browser]"};
    // (help, what is printed)
    const std::pair<const char*, const char*> rows[] = {
        {"A {map-letter}B", "A [kept]B"},
        {"{unmap-letter}{drive-listing}", "[gone][listed]"},
        {"x\n{default-browser}\n", "x\n[browser]\n"},
        {"--json   print {letter, host, share, mount}", "--json   print {letter, host, share, mount}"},
        {"{map-letter", "{map-letter"},
        {"{}{unknown}", "{}{unknown}"},
        {"", ""},
    };
    for (const auto& [help, printed] : rows) {
        EXPECT_EQ(withHostHelp(help, host), printed) << help;
    }
}

}  // namespace
}  // namespace lumiscan::cli
