// SPDX-License-Identifier: MIT
// The answers' trace lines ("ideok=3") reach standard error only with
// --verbose: without it a script's error output holds only what went wrong.

#include <gtest/gtest.h>

#include "cli/terminal_console.h"

TEST(TerminalConsole, TracesOnlyWhenAskedAndMadeSafeForTheTerminal) {
    for (const bool verbose : {false, true}) {
        ::testing::internal::CaptureStderr();
        lumiscan::cli::TerminalConsole console(verbose);
        console.trace("ideok=3\n");
        console.trace("sharename=HDD\x1b[2J\n");
        const std::string shown = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, verbose ? "ideok=3\nsharename=HDD\\x1b[2J\n" : "") << verbose;
    }
}
