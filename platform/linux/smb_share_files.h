// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/linux_tcp_connector.h"
#include "platform/linux/smb_route.h"
#include "platform/linux/system_random_source.h"
#include "platform/share_files.h"
#include "platform/smb1/smb1_share_files.h"

typedef struct _SMBCCTX SMBCCTX;  // NOLINT: libsmbclient's own name for its context

namespace lumiscan::platform {

class NtlmV1Login;

// Share files over SMB: the Linux stand-in for Windows networking's
// connections, file writes and existence tests. Each server is first asked
// what it offers (smb_route.h): boxes with a raw challenge are written
// through our own SMB1 client, everything else through libsmbclient. The
// library's one client context is made at the first connect that needs it
// (the library is loaded then, not when the object is), and its server
// connections are reused by later calls.
class SmbShareFiles final : public ShareFiles {
public:
    // The login presented when the caller gives none. Windows would log on
    // with the user's own account; libsmbclient, given no password, gives
    // up on the login and goes on anonymously, which Samba refuses for
    // writes into folders of a share. A name the device does not know, with
    // any password, makes a Samba with "map to guest = Bad User" (the
    // devices') take the caller as guest.
    static constexpr std::string_view kGuestUser = "lumiscan-guest";
    static constexpr std::string_view kGuestPassword = "guest";

    explicit SmbShareFiles(int timeoutMilliseconds = 5000);
    ~SmbShareFiles() override;
    SmbShareFiles(const SmbShareFiles&) = delete;
    SmbShareFiles& operator=(const SmbShareFiles&) = delete;

    bool connect(std::string_view uncPath, std::string_view user, std::string_view password) override;
    bool writeWholeFile(std::string_view uncPath, std::span<const std::uint8_t> bytes) override;
    bool exists(std::string_view uncPath) override;
    [[nodiscard]] ShareProblem lastProblem() const override { return lastProblem_; }

    // "smb://198.18.0.2/HDD_1/.systemfile/.codepages/codepage.950" for
    // "\\198.18.0.2\HDD_1\.systemfile\.codepages\codepage.950", every part
    // percent-encoded; nothing when the path names no server and share.
    static std::optional<std::string> urlFromUnc(std::string_view uncPath);
    // The URL of the share alone: "smb://198.18.0.2/HDD_1/".
    static std::optional<std::string> shareUrlFromUnc(std::string_view uncPath);

private:
    struct Login {
        std::string user;
        std::string password;
    };
    static void authenticate(SMBCCTX* context, const char* server, const char* share, char* workgroup,
                             int workgroupSize, char* user, int userSize, char* password, int passwordSize);

    // The client for the server of `uncPath`, chosen once per server.
    SmbRouteChoice routeFor(std::string_view uncPath);
    bool connectThroughLibrary(std::string_view uncPath, std::string_view user, std::string_view password);

    // The context, made on first use; null when the library or the context
    // could not be had.
    SMBCCTX* context();
    SMBCCTX* openContext();
    void closeContext();

    int timeoutMilliseconds_;
    bool contextTried_ = false;
    SMBCCTX* context_ = nullptr;
    // Set once a box let a password in only with NTLMv1, for the rest of
    // this client's writes (its connection may be made again).
    std::unique_ptr<NtlmV1Login> ntlmV1_;
    std::map<std::string, Login> logins_;  // by server, as the URLs name it
    SmbRouteCache routes_;
    LinuxTcpConnector connector_;
    SystemRandomSource random_;
    smb1::Smb1ShareFiles own_{connector_, random_};
    ShareProblem lastProblem_ = ShareProblem::None;
};

}  // namespace lumiscan::platform
