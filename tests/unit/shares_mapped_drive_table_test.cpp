// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>

#include "shares/mapped_drive_table.h"

using namespace lumiscan;
using platform::DriveType;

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
    // The whole remote name must fit 256 bytes with its terminator; host
    // and share alone are within their widths in both.
    drives.remote['I'] = "\\\\" + std::string(100, 'h') + "\\" + std::string(152, 's');  // 255
    drives.remote['J'] = "\\\\" + std::string(100, 'h') + "\\" + std::string(153, 's');  // 256
    drives.types['D'] = DriveType::Fixed;
    drives.types['H'] = DriveType::CdRom;
    drives.types['K'] = DriveType::RamDisk;
    drives.types['L'] = DriveType::Removable;
    MappedDriveTable table;
    table.refreshMappedDrives(drives);
    EXPECT_EQ(table.entry('E').host, "box");
    EXPECT_EQ(table.entry('E').share, "HDD_1");
    EXPECT_FALSE(table.entry('F').connected());
    EXPECT_FALSE(table.entry('G').connected());
    EXPECT_TRUE(table.entry('I').connected());
    EXPECT_EQ(table.entry('I').share.size(), 152u);
    EXPECT_FALSE(table.entry('J').connected());

    auto list = fillDriveLetterList(table, drives);
    ASSERT_GE(list.items.size(), 3u);
    EXPECT_EQ(list.items[0], "E: \\\\box\\HDD_1");
    EXPECT_EQ(list.items[1], "F:");
    EXPECT_EQ(list.selected, 1);
    for (const auto& item : list.items) {
        for (const char* local : {"C:", "D:", "H:", "K:", "L:"}) EXPECT_NE(item.substr(0, 2), local) << item;
    }
    EXPECT_EQ(list.items.size(), 19u);  // D..Z less D, H, K and L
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
