// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <optional>
#include <string>

namespace lumiscan::platform {

// The per-user record of which drive letter stands for which share: the
// Linux stand-in for the profile that keeps persistent connections. One
// line per letter, "Z: \\host\share". Passwords are never written here.
class DriveStore {
public:
    // `path` of the store file; nothing means there is no place for it
    // (no home): every letter reads as unconnected and nothing can be added.
    explicit DriveStore(std::optional<std::string> path);
    // The default place, under the user's configuration folder.
    static DriveStore forCurrentUser();

    // A store that cannot be read or holds damaged lines reads as no
    // connections for those letters, never as an error.
    [[nodiscard]] std::map<char, std::string> read() const;
    [[nodiscard]] std::optional<std::string> connectionOf(char letter) const;
    bool record(char letter, const std::string& remoteName);
    bool remove(char letter);
    [[nodiscard]] const std::optional<std::string>& path() const { return path_; }

    // Parses the text of a store file.
    static std::map<char, std::string> parse(const std::string& text);

private:
    bool write(const std::map<char, std::string>& records);
    std::optional<std::string> path_;
};

}  // namespace lumiscan::platform
