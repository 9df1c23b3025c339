#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "base/parse_ipv4.h"
#include "platform/linux/drive_store.h"
#include "shares/mapped_drive_table.h"
#include "shares/windows_version_name.h"

using namespace lumiscan;
using platform::DriveType;
using platform::WindowsVersionRecord;

TEST(WindowsVersionName, Table) {
    struct Case {
        std::uint32_t platform, major, minor, build;
        const char* name;
    } cases[] = {
        {1, 4, 0, 950, "Windows 95"},
        {1, 4, 0, 949, "unknown Windows version"},
        {1, 4, 3, 1080, "Windows 95 SP1"},
        {1, 4, 9, 1081, "Windows 95 OSR2"},
        {1, 4, 0, 0x0A0003B6, "Windows 95"},  // only the low 16 bits count
        {1, 4, 10, 1997, "unknown Windows version"},
        {1, 4, 10, 1998, "Windows 98"},
        {1, 4, 10, 2182, "Windows 98 SP1"},
        {1, 4, 10, 2222, "Windows 98 SE"},
        {1, 4, 90, 3000, "Windows ME"},
        {1, 4, 50, 3000, "unknown Windows version"},
        {1, 5, 0, 950, "unknown Windows version"},
        {2, 3, 51, 1057, "Windows NT 3.51"},
        {2, 3, 50, 1057, "unknown Windows version"},
        {2, 4, 0, 1381, "Windows NT 4"},
        {2, 4, 1, 1381, "unknown Windows version"},
        {2, 5, 0, 2195, "Windows 2000"},
        {2, 5, 1, 2600, "Windows XP"},
        {2, 5, 2, 3790, "unknown Windows version"},
        {2, 6, 0, 6000, "unknown Windows version"},
        {3, 7, 7, 7, "Windows CE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowsVersionName(WindowsVersionRecord{c.platform, c.major, c.minor, c.build}), c.name)
            << c.platform << " " << c.major << "." << c.minor << " build " << c.build;
    EXPECT_EQ(windowsVersionName(std::nullopt), "unknown Windows version");
}

TEST(ParseIpv4, ClassicForms) {
    struct Case {
        const char* text;
        bool ok;
        std::array<std::uint8_t, 4> bytes;
    } cases[] = {
        {"192.168.0.1", true, {0xC0, 0xA8, 0x00, 0x01}},
        {"10.1", true, {10, 0, 0, 1}},
        {"0x0A.1.2.3", true, {10, 1, 2, 3}},
        {"010.1.2.3", true, {8, 1, 2, 3}},
        {"1.2.3.4 ", true, {1, 2, 3, 4}},
        {"1.2.65535", true, {1, 2, 255, 255}},
        {"3232235521", true, {0xC0, 0xA8, 0, 1}},
        {"1.2.3.256", false, {}},
        {"1.2.3.4x", false, {}},
        {"1.2.3.4.5", false, {}},
        {"256.1.2.3", false, {}},
        {"", false, {}},
        {"1..2", false, {}},
    };
    for (const auto& c : cases) {
        std::uint32_t out = 0xDEADBEEF;
        EXPECT_EQ(parseIpv4(c.text, &out), c.ok) << c.text;
        std::array<std::uint8_t, 4> bytes;
        std::memcpy(bytes.data(), &out, 4);
        if (c.ok) EXPECT_EQ(bytes, c.bytes) << c.text;
        else EXPECT_EQ(out, 0xDEADBEEFu) << "nothing stored for " << c.text;
    }
    EXPECT_TRUE(parseIpv4("1.2.3.4", nullptr));
}

namespace {
struct TableDrives final : platform::DriveConnections {
    std::map<char, std::string> remote;
    std::map<char, DriveType> types;
    std::optional<std::string> connectionOf(char letter) override {
        auto it = remote.find(letter);
        if (it == remote.end()) return std::nullopt;
        return it->second;
    }
    DriveType driveType(char letter) override {
        auto it = types.find(letter);
        return it == types.end() ? (remote.count(letter) ? DriveType::Remote : DriveType::NoRootDirectory) : it->second;
    }
    bool addConnection(char, const std::string&, const std::string&, const std::string&) override { return false; }
    bool cancelConnection(char) override { return false; }
};
}  // namespace

TEST(MappedDriveTable, DriveLetterListSkipsLocalAndFirstThreeLetters) {
    TableDrives drives;
    drives.remote['C'] = "\\\\box\\C_SHARE";
    drives.remote['E'] = "\\\\box\\HDD_1";
    drives.remote['F'] = "\\\\noslash";
    drives.remote['G'] = "\\\\" + std::string(300, 'h') + "\\x";  // does not fit
    drives.types['D'] = DriveType::Fixed;
    drives.types['H'] = DriveType::CdRom;
    MappedDriveTable table;
    table.refreshMappedDrives(drives);
    EXPECT_EQ(table.entry('E').host, "box");
    EXPECT_EQ(table.entry('E').share, "HDD_1");
    EXPECT_FALSE(table.entry('F').connected());
    EXPECT_FALSE(table.entry('G').connected());

    auto list = fillDriveLetterList(table, drives);
    ASSERT_GE(list.items.size(), 3u);
    EXPECT_EQ(list.items[0], "E: \\\\box\\HDD_1");
    EXPECT_EQ(list.items[1], "F:");
    EXPECT_EQ(list.selected, 1);
    for (const auto& item : list.items) {
        EXPECT_NE(item.substr(0, 2), "C:");
        EXPECT_NE(item.substr(0, 2), "D:");
        EXPECT_NE(item.substr(0, 2), "H:");
    }
    EXPECT_EQ(list.items.size(), 21u);  // D..Z less D and H
}

TEST(MappedDriveTable, EveryListedLetterConnectedLeavesNoSelection) {
    TableDrives drives;
    for (char l = 'D'; l <= 'Z'; ++l) drives.remote[l] = std::string("\\\\box\\S") + l;
    MappedDriveTable table;
    table.refreshMappedDrives(drives);
    auto list = fillDriveLetterList(table, drives);
    EXPECT_EQ(list.items.size(), 23u);
    EXPECT_EQ(list.selected, -1);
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
