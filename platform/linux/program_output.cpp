// SPDX-License-Identifier: MIT
#include "platform/linux/program_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace lumiscan::platform {

namespace {

std::optional<std::string> systemToolPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
        std::string path = dir + name;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return std::nullopt;
}

std::vector<std::string> toolEnvironment() {
    std::vector<std::string> env;
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, "LC_ALL=", 7) != 0 && std::strncmp(*entry, "LANGUAGE=", 9) != 0)
            env.emplace_back(*entry);
    env.emplace_back("LC_ALL=C");
    return env;
}

}  // namespace

std::optional<ProgramOutput> runSystemTool(const std::vector<std::string>& words, std::chrono::milliseconds limit) {
    if (words.empty()) return std::nullopt;
    auto path = systemToolPath(words[0]);
    if (!path) return std::nullopt;

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> argvText = words;
    argvText[0] = *path;
    std::vector<char*> argv;
    for (auto& word : argvText) argv.push_back(word.data());
    argv.push_back(nullptr);
    auto envText = toolEnvironment();
    std::vector<char*> envp;
    for (auto& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, path->c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }

    ProgramOutput result;
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd watch{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;  // the deadline check above ends it
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // end of output
        if (result.out.size() < kProgramOutputLimit)
            result.out.append(buffer, std::min(static_cast<std::size_t>(got), kProgramOutputLimit - result.out.size()));
    }
    ::close(pipeFds[0]);
    // A tool that closed its output but lingers gets the rest of the limit,
    // then the same end.
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, killed ? 0 : WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (done == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid, SIGKILL);
                killed = true;
            } else {
                ::usleep(10'000);
            }
        }
    }
    if (killed || !WIFEXITED(status)) return std::nullopt;
    result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace lumiscan::platform
