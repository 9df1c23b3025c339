// SPDX-License-Identifier: MIT
// The password prompt of lumiscan-cli: on a terminal nothing typed may be
// echoed, not even a password sent the moment the prompt shows.

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "cli/password_prompt.h"

using lumiscan::cli::readPasswordLine;

namespace {

// Notes what the user's screen showed each time the echo was switched.
class RecordingTerminal final : public lumiscan::platform::Terminal {
public:
    explicit RecordingTerminal(const std::ostringstream& screen) : screen_(screen) {}
    bool inputIsTerminal() override { return true; }
    void setInputEcho(bool on) override { switches.push_back({on, screen_.str()}); }

    struct Switch {
        bool on;
        std::string screenSoFar;
    };
    std::vector<Switch> switches;

private:
    const std::ostringstream& screen_;
};

}  // namespace

TEST(PasswordPrompt, OnATerminalTheEchoIsOffBeforeThePromptShowsAndBackAfterTheLine) {
    for (const char* typed : {"Zq7-secret-Pw\nmore\n", ""}) {
        SCOPED_TRACE(typed);
        std::istringstream in(typed);
        std::ostringstream err;
        RecordingTerminal terminal(err);
        auto password = readPasswordLine(in, err, terminal, true, "Administrator password for 198.18.1.20: ");
        ASSERT_EQ(terminal.switches.size(), 2u);
        EXPECT_FALSE(terminal.switches[0].on);
        EXPECT_EQ(terminal.switches[0].screenSoFar, "") << "the prompt came while the echo was still on";
        EXPECT_TRUE(terminal.switches[1].on);
        EXPECT_EQ(terminal.switches[1].screenSoFar, "Administrator password for 198.18.1.20: ");
        // The line the user ended with Enter is not echoed, so the prompt's
        // line is ended for them.
        EXPECT_EQ(err.str(), "Administrator password for 198.18.1.20: \n");
        EXPECT_EQ(password, *typed ? std::optional<std::string>("Zq7-secret-Pw") : std::nullopt);
    }
}

TEST(PasswordPrompt, FromAPipeOneLineWithoutPromptOrEchoSwitch) {
    struct Case {
        const char* input;
        std::optional<std::string> password;
    } cases[] = {
        {"Zq7-secret-Pw\n", "Zq7-secret-Pw"},
        {"Zq7-secret-Pw\r\nnext\r\n", "Zq7-secret-Pw"},  // a file written on Windows
        {"Zq7-secret-Pw", "Zq7-secret-Pw"},              // no newline at the end
        {"\n", ""},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        std::ostringstream err;
        RecordingTerminal terminal(err);
        EXPECT_EQ(readPasswordLine(in, err, terminal, false, "prompt: "), c.password);
        EXPECT_TRUE(terminal.switches.empty());
        EXPECT_EQ(err.str(), "");
    }
}
