// SPDX-License-Identifier: MIT
// The Windows services against the real system calls (under Wine in CI).
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/windows_browser_registry.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_network_stack.h"
#include "platform/windows/windows_random_source.h"
#include "platform/windows/windows_net_errors.h"
#include "platform/windows/windows_share_files.h"
#include "platform/windows/windows_system_facts.h"
#include "protocol/interface_table.h"
#include "protocol/shared_lans.h"
#include "protocol/wire_format.h"

namespace lumiscan::platform {
namespace {

TEST(WindowsShareFiles, ShareOfUncPathKeepsHostAndShare) {
    struct Case {
        const char* path;
        const char* share;
    } cases[] = {
        {"\\\\198.18.0.2\\HDD_1\\.systemfile\\.codepages\\codepage.950", "\\\\198.18.0.2\\HDD_1"},
        {"\\\\BOX\\HDD_1", "\\\\BOX\\HDD_1"},
        {"\\\\BOX\\HDD_1\\", "\\\\BOX\\HDD_1"},
        {"\\\\BOX", "\\\\BOX"},
        {"C:\\local", "C:\\local"},
    };
    for (const auto& c : cases) EXPECT_EQ(shareOfUncPath(c.path), c.share) << c.path;
}

TEST(WindowsShareFiles, NetErrorsTellTheUserWhatHappened) {
    // Only 384 (ERROR_SMB1_NOT_AVAILABLE) blames the PC's missing SMB1
    // client; a box that is switched off gives the "not found" family.
    struct Case {
        unsigned long error;
        ShareProblem problem;
    } cases[] = {
        {384, ShareProblem::Smb1ClientMissing},
        {ERROR_BAD_NETPATH, ShareProblem::Unreachable},    // 53
        {ERROR_BAD_NET_NAME, ShareProblem::Unreachable},   // 67
        {ERROR_NOT_SUPPORTED, ShareProblem::Unreachable},  // 50
        {ERROR_NO_NETWORK, ShareProblem::Unreachable},     // 1222
        {ERROR_ACCESS_DENIED, ShareProblem::PasswordRefused},
        {ERROR_LOGON_FAILURE, ShareProblem::PasswordRefused},
        {ERROR_PATH_NOT_FOUND, ShareProblem::FolderMissing},
        {ERROR_DISK_FULL, ShareProblem::DiskFull},
        {ERROR_EXTENDED_ERROR, ShareProblem::None},
        {NO_ERROR, ShareProblem::None},
    };
    for (const auto& c : cases) EXPECT_EQ(shareProblemOfNetError(c.error), c.problem) << c.error;
}

// Plain file paths go through the same CreateFileA/WriteFile/PathFileExistsA
// calls as the UNC paths of a share.
TEST(WindowsShareFiles, WritesWholeFileAndCutsAnOldLongerOne) {
    const auto dir = std::filesystem::temp_directory_path() / "lumiscan-share-files-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "codepage.950").string();
    WindowsShareFiles files;
    const std::vector<std::uint8_t> longer(70000, 0x5A);
    const std::vector<std::uint8_t> shorter = {1, 2, 3};
    ASSERT_TRUE(files.writeWholeFile(path, longer));
    ASSERT_TRUE(files.writeWholeFile(path, shorter));
    EXPECT_TRUE(files.exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
    EXPECT_FALSE(files.exists((dir / "absent").string()));
    // A folder that does not exist: the creation fails, so the copy fails.
    EXPECT_FALSE(files.writeWholeFile((dir / "no-folder" / "file").string(), shorter));
    std::filesystem::remove_all(dir);
}

class WindowsRegistry : public ::testing::Test {
protected:
    static constexpr const char* kKey = "Software\\lumiscan-test\\shell\\open\\command";
    void TearDown() override { ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\lumiscan-test"); }
    bool write(const std::string& value) {
        HKEY key = nullptr;
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return false;
        const LONG rc = ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                         static_cast<DWORD>(value.size() + 1));
        ::RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }
};

TEST_F(WindowsRegistry, DefaultValueReadsWhenItFitsTheBufferWithItsTerminator) {
    WindowsBrowserRegistry registry;
    const std::size_t fits = BrowserRegistry::kValueBufferBytes - 1;
    ASSERT_TRUE(write(std::string(fits, 'b')));
    EXPECT_EQ(registry.readRegistryText(RegistryRoot::LocalMachine, kKey, ""), std::string(fits, 'b'));
    ASSERT_TRUE(write(std::string(fits + 1, 'b')));
    EXPECT_EQ(registry.readRegistryText(RegistryRoot::LocalMachine, kKey, ""), "");
    EXPECT_EQ(registry.readRegistryText(RegistryRoot::LocalMachine, "Software\\lumiscan-test\\absent", ""), "");
    EXPECT_EQ(registry.readRegistryText(RegistryRoot::LocalMachine, kKey, "absent"), "");
}

TEST(WindowsSystemFacts, VersionRecordAndUserNameAreThere) {
    WindowsSystemFacts facts;
    auto version = facts.windowsVersion();
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->platformId, static_cast<std::uint32_t>(VER_PLATFORM_WIN32_NT));
    EXPECT_GE(version->majorVersion, 5u);
    EXPECT_FALSE(facts.logonName().empty());
}

TEST(WindowsRandomSource, FillsEveryByte) {
    WindowsRandomSource random;
    std::vector<std::uint8_t> a(64, 0), b(64, 0);
    random.fill(a);
    random.fill(b);
    EXPECT_NE(a, b);
}

TEST(WindowsClock, SleepMovesTheMonotonicClockForward) {
    WindowsClock clock;
    const auto before = clock.now();
    clock.sleepFor(std::chrono::milliseconds(20));
    EXPECT_GE(clock.now() - before, std::chrono::milliseconds(15));  // Sleep may wake a tick early
}

// Lists the addresses only; nothing is sent.
TEST(WindowsNetworkStack, StartsAndListsNoLoopbackAndAtMostEight) {
    WindowsNetworkStack stack;
    ASSERT_TRUE(stack.start());
    const auto addresses = stack.localAddresses();
    EXPECT_LE(addresses.size(), 8u);
    for (const auto& a : addresses) EXPECT_NE(a.octets[0], 127);
    stack.stop();
}

// The PC's addresses of a lab (tests/windows/test_wine_lab.py runs this in
// the lab PC's namespace), as "ADDRESS/PREFIX" words. Elsewhere the
// machine's own adapters are unknown and the test is skipped.
std::vector<std::pair<std::string, int>> labAddresses() {
    std::vector<std::pair<std::string, int>> result;
    const char* text = std::getenv("LUMISCAN_LAB_PC_ADDRESSES");
    std::istringstream words(text ? text : "");
    for (std::string word; words >> word;) {
        const auto slash = word.find('/');
        result.emplace_back(word.substr(0, slash), std::stoi(word.substr(slash + 1)));
    }
    return result;
}

// Without the netmask every adapter counted as one LAN with all the
// others, so discovery listened on one after another: a PC with Hyper-V,
// WSL or VPN adapters waited a second for each of them.
TEST(WindowsNetworkStack, LabAdaptersCarryTheirNetmasksAndListenAtOnce) {
    const auto expected = labAddresses();
    if (expected.empty()) GTEST_SKIP() << "LUMISCAN_LAB_PC_ADDRESSES names no lab address";
    WindowsNetworkStack stack;
    ASSERT_TRUE(stack.start());
    InterfaceTable table;
    for (const auto& local : stack.localAddresses()) {
        InterfaceEntry entry;
        entry.local = local;
        table.entries.push_back(std::move(entry));
    }
    stack.stop();
    ASSERT_EQ(table.entries.size(), expected.size());
    std::vector<std::vector<int>> apart;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& local = table.entries[i].local;
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(wire::addressText(local.octets), expected[i].first);
        const std::uint32_t mask = expected[i].second == 0 ? 0 : ~std::uint32_t{0} << (32 - expected[i].second);
        EXPECT_EQ(local.netmask, (std::array<std::uint8_t, 4>{
                                     static_cast<std::uint8_t>(mask >> 24), static_cast<std::uint8_t>(mask >> 16),
                                     static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)}));
        apart.push_back({static_cast<int>(i)});
    }
    // The lab's LANs do not overlap: each address listens on a thread of its own.
    EXPECT_EQ(groupEntriesByLan(table), apart);
}

}  // namespace
}  // namespace lumiscan::platform
