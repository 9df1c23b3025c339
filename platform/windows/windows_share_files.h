// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/share_files.h"

namespace lumiscan::platform {

// Files on a box's share through Windows networking: a connection without
// a drive letter (WNetAddConnection2A), then plain file calls on the UNC
// path.
class WindowsShareFiles final : public ShareFiles {
public:
    bool connect(std::string_view uncPath, std::string_view user, std::string_view password) override;
    bool writeWholeFile(std::string_view uncPath, std::span<const std::uint8_t> bytes) override;
    bool exists(std::string_view uncPath) override;

    // The error of the last failed connect, for a message that names the
    // cause (the boxes speak only SMB1, which newer Windows leaves out).
    [[nodiscard]] unsigned long lastConnectError() const { return lastConnectError_; }

private:
    unsigned long lastConnectError_ = 0;
};

// "\\host\share" of a UNC path "\\host\share\folder\file"; the path itself
// when it has no part after the share.
std::string shareOfUncPath(std::string_view uncPath);

// What to tell the user about a connect that failed with `error`, or empty
// when the error says nothing beyond "it failed".
std::string shareConnectAdvice(unsigned long error);

}  // namespace lumiscan::platform
