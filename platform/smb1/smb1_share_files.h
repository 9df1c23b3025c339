// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/random_source.h"
#include "platform/share_files.h"
#include "platform/smb1/smb1_file_writer.h"
#include "platform/tcp_connector.h"

namespace lumiscan::smb1 {

// UNC paths "\\198.18.0.2\HDD_1\.systemfile\.codepages\codepage.950" split
// into the box's address, the share and the path inside it.
struct UncTarget {
    std::string host;
    std::string share;
    std::string path;  // "" for the share itself; backslashes between parts
};
std::optional<UncTarget> splitUncTarget(std::string_view uncPath);

// What an outcome of the client asks of the user.
platform::ShareProblem shareProblemOf(Smb1Outcome outcome);

// The language files' writes through our own SMB1 client, behind the same
// interface as the PC's own networking: for boxes the PC's client cannot
// log in to, and for PCs without an SMB1 client. The host of every path is
// the box's IPv4 address. One share is held at a time; a failure that a
// retry cannot mend (nothing listening, a share the box does not have) is
// remembered for a few seconds for the same target and login, so the six
// connection requests per file do not each wait for a box that is not
// there, while a later install (the window keeps one object) asks anew.
class Smb1ShareFiles final : public platform::ShareFiles {
public:
    Smb1ShareFiles(platform::TcpConnector& connector, platform::RandomSource& random, Smb1Timeouts timeouts = {});

    bool connect(std::string_view uncPath, std::string_view user, std::string_view password) override;
    bool writeWholeFile(std::string_view uncPath, std::span<const std::uint8_t> bytes) override;
    bool exists(std::string_view uncPath) override;
    [[nodiscard]] platform::ShareProblem lastProblem() const override { return shareProblemOf(last_); }

    // Ends the session held; a later call logs in again.
    void disconnect();

    // The file's size, so a caller can tell a whole file from a cut one.
    std::optional<std::uint32_t> fileSize(std::string_view uncPath);

    [[nodiscard]] Smb1Outcome lastOutcome() const { return last_; }
    [[nodiscard]] LoginForm loginForm() const { return writer_.loginForm(); }
    [[nodiscard]] const Smb1Offer& offer() const { return writer_.offer(); }

private:
    bool holds(const UncTarget& target) const;
    bool ensureConnected(const UncTarget& target);
    bool failureStillStands() const;

    Smb1FileWriter writer_;
    bool connected_ = false;
    std::string host_, share_, user_, password_;
    // The target and login of the last connect, and whether its failure
    // is one that trying again at once cannot change.
    bool lastFailureFinal_ = false;
    std::chrono::steady_clock::time_point failedAt_{};
    Smb1Outcome last_ = Smb1Outcome::notConnected;
};

}  // namespace lumiscan::smb1
