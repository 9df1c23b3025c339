// SPDX-License-Identifier: MIT
// A drive store that cannot be read, or is not a store at all, reads as no
// connections, at once: never an error, never a hang, never a crash.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "platform/linux/drive_store.h"

using lumiscan::platform::DriveStore;
namespace platform = lumiscan::platform;

namespace {

struct Scratch {
    std::string dir;
    Scratch() {
        char name[] = "/tmp/lumiscan-hardening-store-XXXXXX";
        dir = ::mkdtemp(name) ? name : "";
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    [[nodiscard]] std::string path() const { return dir + "/drives"; }
    void write(const std::string& bytes) const {
        std::ofstream out(path(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
};

// Reads the store in a child process that an alarm ends, so a store that
// blocks shows up as a failure instead of holding the test run. The result
// is the number of letters read, or minus the signal that ended the child.
int lettersReadWithin(const std::string& path, unsigned seconds) {
    pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        DriveStore store(path);
        ::_exit(static_cast<int>(store.read().size()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace

TEST(HardeningDriveStore, WhatIsNotAStoreReadsAsNoConnections) {
    const std::string good = "Z: \\\\box\\HDD_1\n";
    struct Case {
        const char* why;
        std::function<void(const Scratch&)> make;
        int letters;
    } cases[] = {
        {"no file", [](const Scratch&) {}, 0},
        {"a folder in its place", [](const Scratch& s) { std::filesystem::create_directory(s.path()); }, 0},
        {"a named pipe nobody writes to", [](const Scratch& s) { ::mkfifo(s.path().c_str(), 0600); }, 0},
        {"a link to a device", [](const Scratch& s) { std::filesystem::create_symlink("/dev/null", s.path()); }, 0},
        {"a dangling link", [](const Scratch& s) { std::filesystem::create_symlink(s.dir + "/gone", s.path()); }, 0},
        {"zero bytes and binary garbage", [](const Scratch& s) { s.write(std::string("\0\xff\xfe\x01Z:\0", 8)); }, 0},
        {"one good line among garbage",
         [&good](const Scratch& s) { s.write(std::string("\x01\x02garbage\n", 10) + good + "\xff\xff\n"); }, 1},
        {"a megabyte of lines: more than 26 letters can need",
         [&good](const Scratch& s) {
             std::string big;
             while (big.size() < 1024 * 1024) big += good;
             s.write(big);
         },
         0},
    };
    for (const auto& c : cases) {
        Scratch scratch;
        ASSERT_FALSE(scratch.dir.empty());
        c.make(scratch);
        EXPECT_EQ(lettersReadWithin(scratch.path(), 5), c.letters) << c.why;
    }
}

TEST(HardeningDriveStore, AStoreThatCannotBeOpenedReadsAsNoConnections) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    Scratch scratch;
    scratch.write("Z: \\\\box\\HDD_1\n");
    ::chmod(scratch.path().c_str(), 0);
    EXPECT_EQ(lettersReadWithin(scratch.path(), 5), 0);
}

TEST(DriveStore, DamagedLinesReadAsNoConnection) {
    auto records = platform::DriveStore::parse(
        "Z: \\\\box\\HDD_1\n"
        "garbage\n"
        "Y: not-a-unc\n"
        "1: \\\\box\\x\n"
        "X: \\\\box\\with\x01control\n"
        "w: \\\\lower\\case\n"
        "V: \\\\\\share\n");
    EXPECT_EQ(records, (std::map<char, std::string>{{'W', "\\\\lower\\case"}, {'Z', "\\\\box\\HDD_1"}}));
}

TEST(DriveStore, RecordsSurviveAReopenAndMissingHomeMeansNoStore) {
    char dir[] = "/tmp/lumiscan-store-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    std::string path = std::string(dir) + "/sub/drives";
    {
        platform::DriveStore store(path);
        EXPECT_TRUE(store.record('Z', "\\\\box\\HDD_1"));
        EXPECT_TRUE(store.record('Y', "\\\\box\\USB"));
        EXPECT_FALSE(store.record('X', "no unc"));
        EXPECT_TRUE(store.remove('Y'));
        EXPECT_FALSE(store.remove('Y'));
    }
    platform::DriveStore again(path);
    EXPECT_EQ(again.connectionOf('Z'), "\\\\box\\HDD_1");
    EXPECT_FALSE(again.connectionOf('Y'));

    platform::DriveStore nowhere(std::nullopt);
    EXPECT_FALSE(nowhere.record('Z', "\\\\box\\HDD_1"));
    EXPECT_TRUE(nowhere.read().empty());
    std::filesystem::remove_all(dir);
}
