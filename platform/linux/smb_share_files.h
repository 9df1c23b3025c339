#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/share_files.h"

typedef struct _SMBCCTX SMBCCTX;  // NOLINT: libsmbclient's own name for its context

namespace lumiscan::platform {

// Share files over SMB with libsmbclient: the Linux stand-in for Windows
// networking's connections, file writes and existence tests. One object
// keeps one client context, whose server connections later calls reuse.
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

    SMBCCTX* context_ = nullptr;
    std::map<std::string, Login> logins_;  // by server, as the URLs name it
};

}  // namespace lumiscan::platform
