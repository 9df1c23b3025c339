// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/linux/program_output.h"

using namespace lumiscan::platform;
using namespace std::chrono_literals;

TEST(SystemTool, RunsByItsWordsWithoutAShell) {
    // A shell would expand the variable and split on the semicolon.
    auto printed = runSystemTool({"printf", "%s|", "$HOME; echo no", "two words"}, 10s);
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(printed->exitCode, 0);
    EXPECT_EQ(printed->out, "$HOME; echo no|two words|");

    auto failed = runSystemTool({"false"}, 10s);
    ASSERT_TRUE(failed.has_value());
    EXPECT_NE(failed->exitCode, 0);
}

TEST(SystemTool, OnlyFromTheSystemsFolders) {
    EXPECT_FALSE(runSystemTool({"lumiscan-no-such-tool"}, 10s).has_value());
    EXPECT_FALSE(runSystemTool({"./printf", "x"}, 10s).has_value()) << "a path is not a tool name";
    EXPECT_FALSE(runSystemTool({}, 10s).has_value());
    // PATH is not asked, so a folder put first in it cannot stand in.
    const char* saved = std::getenv("PATH");
    const std::string path = saved ? saved : "";
    ::setenv("PATH", "/nonexistent", 1);
    auto found = runSystemTool({"printf", "ok"}, 10s);
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->out, "ok");
}

TEST(SystemTool, OneThatDoesNotEndInTimeIsKilledAndGivesNothing) {
    EXPECT_FALSE(runSystemTool({"sleep", "30"}, 100ms).has_value());
}

TEST(SystemTool, RunsInTheCLocale) {
    auto env = runSystemTool({"env"}, 10s);
    ASSERT_TRUE(env.has_value());
    EXPECT_NE(env->out.find("LC_ALL=C\n"), std::string::npos);
}
