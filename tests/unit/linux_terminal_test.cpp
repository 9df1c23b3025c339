// SPDX-License-Identifier: MIT
// The terminal is given back when the program is ended by a signal at a
// password prompt or during the restart bar: echo on again, the open line
// ended, and the exit status a shell expects. Run in a child on a pseudo
// terminal, since the signal ends the process.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/linux/linux_terminal.h"

namespace {

struct Ending {
    int status = -1;      // exit status of the child
    bool echoOn = false;  // of the terminal after it
    std::string screen;   // what it left on the terminal
};

// The child takes the pseudo terminal as standard input and error, gets
// into `state` and is sent `signal`.
Ending endBySignal(int signal, bool echoOff, bool openLine) {
    int master = -1, slave = -1;
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDERR_FILENO);
        lumiscan::platform::LinuxTerminal terminal;
        terminal.handleEndingSignals();
        if (echoOff) terminal.setInputEcho(false);
        terminal.setOpenLine(openLine);
        if (openLine) {
            const ssize_t n = ::write(STDERR_FILENO, "\rRestarting [###   ]", 20);
            static_cast<void>(n);
        }
        ::raise(signal);
        ::_exit(99);  // not reached when the signal ends the program
    }
    Ending ending;
    int status = 0;
    ::waitpid(child, &status, 0);
    ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    termios settings{};
    ::tcgetattr(slave, &settings);
    ending.echoOn = (settings.c_lflag & ECHO) != 0;
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[256];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        ending.screen.append(buffer, static_cast<std::size_t>(n));
    ::close(master);
    ::close(slave);
    return ending;
}

TEST(LinuxTerminal, AnEndingSignalGivesTheTerminalBack) {
    struct Case {
        int signal;
        bool echoOff, openLine;
        int status;
    };
    const Case cases[] = {
        {SIGINT, true, false, 130},   // Ctrl-C at the password prompt
        {SIGTERM, true, false, 143},  // kill
        {SIGHUP, true, false, 129},   // the terminal window closed
        {SIGINT, false, true, 130},   // Ctrl-C during the restart bar
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::strsignal(c.signal));
        const Ending ending = endBySignal(c.signal, c.echoOff, c.openLine);
        EXPECT_EQ(ending.status, c.status);
        EXPECT_TRUE(ending.echoOn) << "the echo stayed off";
        // The prompt's or the bar's line is ended for the shell's prompt.
        ASSERT_FALSE(ending.screen.empty());
        EXPECT_EQ(ending.screen.back(), '\n') << ending.screen;
    }
}

}  // namespace
