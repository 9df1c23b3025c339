// SPDX-License-Identifier: MIT
#include "platform/windows/windows_share_files.h"

#include <windows.h>
#include <shlwapi.h>
#include <winnetwk.h>

#include <algorithm>

#include "base/ignoring_case.h"
#include "platform/windows/windows_net_errors.h"

namespace lumiscan::platform {

std::string shareOfUncPath(std::string_view uncPath) {
    if (uncPath.substr(0, 2) != "\\\\") return std::string(uncPath);
    const auto hostEnd = uncPath.find('\\', 2);
    if (hostEnd == std::string_view::npos) return std::string(uncPath);
    const auto shareEnd = uncPath.find('\\', hostEnd + 1);
    return std::string(uncPath.substr(0, shareEnd));
}

namespace {}  // namespace

bool WindowsShareFiles::ownClientHolds(std::string_view uncPath) const {
    return ownClientShares_.count(upperCaseAscii(shareOfUncPath(uncPath))) != 0;
}

void WindowsShareFiles::takeOwnClientFor(std::string_view uncPath) {
    ownClientShares_.insert(upperCaseAscii(shareOfUncPath(uncPath)));
}

bool WindowsShareFiles::connect(std::string_view uncPath, std::string_view user, std::string_view password) {
    if (ownClientHolds(uncPath)) {
        const bool connected = own_.connect(uncPath, user, password);
        lastProblem_ = own_.lastProblem();
        return connected;
    }
    std::string remote = shareOfUncPath(uncPath);
    const std::string userText(user);
    const std::string passwordText(password);
    NETRESOURCEA resource{};
    resource.dwType = RESOURCETYPE_DISK;
    resource.lpLocalName = nullptr;
    resource.lpRemoteName = remote.data();
    // Present but empty texts ask for the guest login; flags 0: not remembered.
    const DWORD rc = ::WNetAddConnection2A(&resource, passwordText.c_str(), userText.c_str(), 0);
    // A second connection to a share already connected is no failure.
    if (rc == NO_ERROR || rc == ERROR_SESSION_CREDENTIAL_CONFLICT || rc == ERROR_ALREADY_ASSIGNED) return true;
    lastProblem_ = shareProblemOfNetError(rc);
    // Windows' own client could not reach the share (no SMB1 client, most
    // often): ours may. Its reason is the better one when it has one, since
    // it spoke to the box itself.
    if (own_.connect(uncPath, user, password)) {
        takeOwnClientFor(uncPath);
        lastProblem_ = ShareProblem::None;
        return true;
    }
    if (own_.lastProblem() != ShareProblem::None) lastProblem_ = own_.lastProblem();
    return false;
}

bool WindowsShareFiles::writeWholeFile(std::string_view uncPath, std::span<const std::uint8_t> bytes) {
    if (ownClientHolds(uncPath)) {
        const bool written = own_.writeWholeFile(uncPath, bytes);
        lastProblem_ = own_.lastProblem();
        return written;
    }
    const std::string path(uncPath);
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        lastProblem_ = shareProblemOfNetError(error);
        // A share path Windows cannot open may still be open to our client.
        if (path.rfind("\\\\", 0) == 0 && own_.writeWholeFile(uncPath, bytes)) {
            takeOwnClientFor(uncPath);
            lastProblem_ = ShareProblem::None;
            return true;
        }
        if (own_.lastProblem() != ShareProblem::None) lastProblem_ = own_.lastProblem();
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    // WriteFile may write less than asked over a network: keep going until
    // every byte is out, and count a write that makes no progress as failed.
    while (ok && done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) ok = false;
        done += written;
    }
    if (!::CloseHandle(file)) ok = false;
    return ok && done == bytes.size();
}

bool WindowsShareFiles::exists(std::string_view uncPath) {
    if (ownClientHolds(uncPath)) return own_.exists(uncPath);
    const std::string path(uncPath);
    return ::PathFileExistsA(path.c_str()) != FALSE;
}

}  // namespace lumiscan::platform
