// SPDX-License-Identifier: MIT
// lumiscan-spawn-bench [--stdout FILE] RUNS PROGRAM [ARGS...]: runs PROGRAM
// RUNS times, one whole process after the other, with its output thrown
// away (or its standard output written to FILE, the last run's kept), and
// prints one line per run: wall microseconds from fork to reaping, CPU
// microseconds (user + system) and the peak resident kilobytes of the child.
//
// The kernel folds the resident size of the process that forked into the
// child's peak, so the launcher is linked statically and stays smaller than
// any program it measures; a Python or shell parent would be measured too.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long microseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000; }
long long microseconds(const timeval& t) { return static_cast<long long>(t.tv_sec) * 1'000'000 + t.tv_usec; }

}  // namespace

int main(int argc, char** argv) {
    const char* output = "/dev/null";
    if (argc > 2 && std::strcmp(argv[1], "--stdout") == 0) {
        output = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "Usage: lumiscan-spawn-bench [--stdout FILE] RUNS PROGRAM [ARGS...]\n");
        return 2;
    }
    const long runs = std::strtol(argv[1], nullptr, 10);
    if (runs <= 0) {
        std::fprintf(stderr, "lumiscan-spawn-bench: RUNS must be a positive number\n");
        return 2;
    }
    for (long run = 0; run < runs; ++run) {
        timespec start{};
        timespec end{};
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("lumiscan-spawn-bench: fork");
            return 1;
        }
        if (child == 0) {
            const int out = ::open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (out < 0 || devnull < 0) ::_exit(126);
            ::dup2(out, 1);
            ::dup2(devnull, 2);
            ::execv(argv[2], argv + 2);
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {}
        ::clock_gettime(CLOCK_MONOTONIC, &end);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "lumiscan-spawn-bench: %s ended with status %d\n", argv[2], status);
            return 1;
        }
        std::printf("%lld %lld %ld\n", microseconds(end) - microseconds(start),
                    microseconds(usage.ru_utime) + microseconds(usage.ru_stime), usage.ru_maxrss);
    }
    return 0;
}
