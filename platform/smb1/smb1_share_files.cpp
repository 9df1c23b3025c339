// SPDX-License-Identifier: MIT
#include "platform/smb1/smb1_share_files.h"

#include <vector>

#include "base/ignoring_case.h"

namespace lumiscan::smb1 {

namespace {

// Failures that the same request, made again at once, meets again.
bool finalFailure(Smb1Outcome outcome) {
    switch (outcome) {
        case Smb1Outcome::noServer:
        case Smb1Outcome::noDialect:
        case Smb1Outcome::plaintextOnly:
        case Smb1Outcome::loginRefused:
        case Smb1Outcome::guestRefused:
        case Smb1Outcome::shareUnknown:
        case Smb1Outcome::timedOut: return true;
        default: return false;
    }
}

}  // namespace

std::optional<UncTarget> splitUncTarget(std::string_view unc) {
    if (unc.size() < 3 || unc[0] != '\\' || unc[1] != '\\') return std::nullopt;
    std::vector<std::string_view> parts;
    std::string_view rest = unc.substr(2);
    while (!rest.empty()) {
        const auto cut = rest.find('\\');
        std::string_view part = rest.substr(0, cut);
        // Doubled backslashes are skipped, as Windows does, but not before
        // the host.
        if (part.empty() && parts.empty()) return std::nullopt;
        if (!part.empty()) parts.push_back(part);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    if (parts.size() < 2) return std::nullopt;
    UncTarget target{std::string(parts[0]), std::string(parts[1]), {}};
    for (std::size_t i = 2; i < parts.size(); ++i) {
        if (!target.path.empty()) target.path += '\\';
        target.path += parts[i];
    }
    return target;
}

platform::ShareProblem shareProblemOf(Smb1Outcome outcome) {
    using platform::ShareProblem;
    switch (outcome) {
        case Smb1Outcome::ok: return ShareProblem::None;
        case Smb1Outcome::noServer: return ShareProblem::NoServer;
        case Smb1Outcome::noDialect: return ShareProblem::ProtocolError;
        case Smb1Outcome::plaintextOnly: return ShareProblem::PlaintextOnly;
        case Smb1Outcome::loginRefused: return ShareProblem::PasswordRefused;
        case Smb1Outcome::guestRefused: return ShareProblem::GuestRefused;
        case Smb1Outcome::shareUnknown: return ShareProblem::UnknownShare;
        case Smb1Outcome::accessDenied: return ShareProblem::AccessDenied;
        case Smb1Outcome::diskFull: return ShareProblem::DiskFull;
        case Smb1Outcome::pathNotFound: return ShareProblem::FolderMissing;
        case Smb1Outcome::timedOut: return ShareProblem::TimedOut;
        case Smb1Outcome::refused:
        case Smb1Outcome::protocolError: return ShareProblem::ProtocolError;
        case Smb1Outcome::notConnected: return ShareProblem::None;
    }
    return ShareProblem::None;
}

Smb1ShareFiles::Smb1ShareFiles(platform::TcpConnector& connector, platform::RandomSource& random, Smb1Timeouts timeouts)
    : writer_(connector, random, timeouts) {}

bool Smb1ShareFiles::failureStillStands() const {
    constexpr auto kRemembered = std::chrono::seconds(5);
    return lastFailureFinal_ && std::chrono::steady_clock::now() - failedAt_ < kRemembered;
}

bool Smb1ShareFiles::holds(const UncTarget& target) const {
    return connected_ && target.host == host_ && equalIgnoringCase(target.share, share_);
}

bool Smb1ShareFiles::connect(std::string_view uncPath, std::string_view user, std::string_view password) {
    auto target = splitUncTarget(uncPath);
    if (!target) {
        last_ = Smb1Outcome::notConnected;
        return false;
    }
    const bool sameRequest =
        target->host == host_ && equalIgnoringCase(target->share, share_) && user == user_ && password == password_;
    if (sameRequest && connected_) return true;
    if (sameRequest && failureStillStands()) return false;
    host_ = target->host;
    share_ = target->share;
    user_ = std::string(user);
    password_ = std::string(password);
    last_ = writer_.connect(host_, share_, user_, password_);
    connected_ = last_ == Smb1Outcome::ok;
    lastFailureFinal_ = finalFailure(last_);
    failedAt_ = std::chrono::steady_clock::now();
    return connected_;
}

bool Smb1ShareFiles::ensureConnected(const UncTarget& target) {
    if (holds(target)) return true;
    // A write without a connect before it goes in as a guest, as Windows
    // networking would with the user's own logon.
    std::string unc = "\\\\" + target.host + "\\" + target.share;
    const bool sameTarget = target.host == host_ && equalIgnoringCase(target.share, share_);
    if (sameTarget && failureStillStands()) return false;
    return connect(unc, "", "");
}

bool Smb1ShareFiles::writeWholeFile(std::string_view uncPath, std::span<const std::uint8_t> bytes) {
    auto target = splitUncTarget(uncPath);
    if (!target || target->path.empty()) return false;
    if (!ensureConnected(*target)) return false;
    last_ = writer_.writeWholeFile(target->path, bytes);
    // A connection that broke halfway is made again for the next file.
    if (last_ == Smb1Outcome::timedOut || last_ == Smb1Outcome::protocolError) connected_ = false;
    return last_ == Smb1Outcome::ok;
}

std::optional<std::uint32_t> Smb1ShareFiles::fileSize(std::string_view uncPath) {
    auto target = splitUncTarget(uncPath);
    if (!target || target->path.empty()) return std::nullopt;
    if (!ensureConnected(*target)) return std::nullopt;
    auto size = writer_.fileSize(target->path);
    // Keep the write's reason for a failed copy; a missing file adds none.
    if (!size && writer_.lastOutcome() != Smb1Outcome::pathNotFound) last_ = writer_.lastOutcome();
    return size;
}

void Smb1ShareFiles::disconnect() {
    if (connected_) writer_.disconnect();
    connected_ = false;
}

bool Smb1ShareFiles::exists(std::string_view uncPath) { return fileSize(uncPath).has_value(); }

}  // namespace lumiscan::smb1
