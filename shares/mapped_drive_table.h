// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/bounded_text.h"
#include "platform/drive_connections.h"

namespace lumiscan {

// The network connections of the 26 drive letters as the system reports
// them at the last refresh. Nothing is remembered between refreshes.
class MappedDriveTable {
public:
    struct Entry {
        BoundedText<7> letterText;  // "A:" ... "Z:"
        BoundedText<131> host;      // empty when not connected
        BoundedText<255> share;
        [[nodiscard]] bool connected() const { return !host.empty() && !share.empty(); }
    };

    MappedDriveTable();
    void refreshMappedDrives(platform::DriveConnections& drives);
    [[nodiscard]] const std::array<Entry, 26>& entries() const { return entries_; }
    [[nodiscard]] const Entry& entry(char letter) const { return entries_[static_cast<std::size_t>(letter - 'A')]; }

private:
    std::array<Entry, 26> entries_;
};

// The items of the drive-letter list: free letters and network letters
// from D: on, a connected one shown with its UNC name, and the first free
// letter selected (-1 when every listed letter is connected).
struct DriveLetterList {
    std::vector<std::string> items;
    int selected = -1;
};
DriveLetterList fillDriveLetterList(const MappedDriveTable& table, platform::DriveConnections& drives);

// Splits "\\host\share" into its two parts; false when it has no such form.
bool splitRemoteName(const std::string& remoteName, std::string& host, std::string& share);

}  // namespace lumiscan
