// SPDX-License-Identifier: MIT
#include "platform/linux/drive_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/linux/config_directory.h"

namespace lumiscan::platform {

namespace {

bool isRemoteName(const std::string& s) {
    if (s.size() < 5 || s.size() > 255 || s[0] != '\\' || s[1] != '\\') return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    auto slash = s.find('\\', 2);
    return slash != std::string::npos && slash > 2 && slash + 1 < s.size();
}

bool makeDirectories(const std::string& dir) {
    std::string partial;
    std::stringstream parts(dir);
    std::string piece;
    while (std::getline(parts, piece, '/')) {
        if (piece.empty()) continue;
        partial += "/" + piece;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

DriveStore::DriveStore(std::optional<std::string> path) : path_(std::move(path)) {}

DriveStore DriveStore::forCurrentUser() {
    auto dir = configDirectory();
    if (!dir) return DriveStore(std::nullopt);
    return DriveStore(*dir + "/drives");
}

std::map<char, std::string> DriveStore::parse(const std::string& text) {
    std::map<char, std::string> records;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() < 4 || line[1] != ':' || line[2] != ' ') continue;
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        if (letter < 'A' || letter > 'Z') continue;
        std::string remote = line.substr(3);
        if (isRemoteName(remote)) records[letter] = remote;
    }
    return records;
}

std::map<char, std::string> DriveStore::read() const {
    if (!path_) return {};
    // A store far larger than 26 lines can hold is not ours.
    constexpr std::size_t kMostBytes = 64 * 1024;
    // Only a regular file is read: opening a named pipe would wait for a
    // writer, and a device file in its place would never end.
    const int fd = ::open(path_->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= kMostBytes) {
        text.resize(kMostBytes + 1);
        std::size_t got = 0;
        for (ssize_t n = 0; got < text.size(); got += static_cast<std::size_t>(n)) {
            n = ::read(fd, text.data() + got, text.size() - got);
            if (n <= 0) break;
        }
        text.resize(got);
    }
    ::close(fd);
    if (text.size() > kMostBytes) return {};
    return parse(text);
}

std::optional<std::string> DriveStore::connectionOf(char letter) const {
    auto records = read();
    auto it = records.find(letter);
    if (it == records.end()) return std::nullopt;
    return it->second;
}

bool DriveStore::write(const std::map<char, std::string>& records) {
    if (!path_) return false;
    auto slash = path_->rfind('/');
    if (slash != std::string::npos && !makeDirectories(path_->substr(0, slash))) return false;
    // Written beside and renamed over, so a crash never leaves half a file.
    const std::string temp = *path_ + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        for (const auto& [letter, remote] : records) out << letter << ": " << remote << "\n";
        out.flush();
        if (!out) return false;
    }
    ::chmod(temp.c_str(), 0600);
    return std::rename(temp.c_str(), path_->c_str()) == 0;
}

bool DriveStore::record(char letter, const std::string& remoteName) {
    if (letter < 'A' || letter > 'Z' || !isRemoteName(remoteName)) return false;
    auto records = read();
    records[letter] = remoteName;
    return write(records);
}

bool DriveStore::remove(char letter) {
    auto records = read();
    if (records.erase(letter) == 0) return false;
    return write(records);
}

}  // namespace lumiscan::platform
