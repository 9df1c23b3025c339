// SPDX-License-Identifier: MIT
#include "shares/mapped_drive_table.h"

namespace lumiscan {

MappedDriveTable::MappedDriveTable() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char text[3] = {letter, ':', '\0'};
        entries_[static_cast<std::size_t>(letter - 'A')].letterText = text;
    }
}

bool splitRemoteName(const std::string& remoteName, std::string& host, std::string& share) {
    host.clear();
    share.clear();
    if (remoteName.size() < 2) return false;
    auto slash = remoteName.find('\\', 2);
    if (slash == std::string::npos) return false;
    host = remoteName.substr(2, slash - 2);
    share = remoteName.substr(slash + 1);
    return true;
}

void MappedDriveTable::refreshMappedDrives(platform::DriveConnections& drives) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        Entry& e = entries_[static_cast<std::size_t>(letter - 'A')];
        e.host.clear();
        e.share.clear();
        auto remote = drives.connectionOf(letter);
        // A name that does not fit the 256 bytes of a remote name counts as
        // no connection, like one that cannot be read.
        if (!remote || remote->size() > 255) continue;
        std::string host;
        std::string share;
        if (splitRemoteName(*remote, host, share) && host.size() <= 131 && share.size() <= 255) {
            e.host = host;
            e.share = share;
        }
    }
}

DriveLetterList fillDriveLetterList(const MappedDriveTable& table, platform::DriveConnections& drives) {
    using platform::DriveType;
    DriveLetterList list;
    for (const auto& e : table.entries()) {
        char letter = e.letterText.view()[0];
        if (letter <= 'C') continue;
        DriveType type = drives.driveType(letter);
        if (type == DriveType::Removable || type == DriveType::Fixed || type == DriveType::CdRom ||
            type == DriveType::RamDisk)
            continue;
        if (e.connected()) {
            list.items.push_back(e.letterText.str() + " \\\\" + e.host.str() + "\\" + e.share.str());
        } else {
            if (list.selected < 0) list.selected = static_cast<int>(list.items.size());
            list.items.push_back(e.letterText.str());
        }
    }
    return list;
}

}  // namespace lumiscan
