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

    [[nodiscard]] ShareProblem lastProblem() const override { return lastProblem_; }

private:
    ShareProblem lastProblem_ = ShareProblem::None;
};

// "\\host\share" of a UNC path "\\host\share\folder\file"; the path itself
// when it has no part after the share.
std::string shareOfUncPath(std::string_view uncPath);

}  // namespace lumiscan::platform
