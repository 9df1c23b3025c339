#include "platform/linux/smb_share_files.h"

#include <fcntl.h>
#include <libsmbclient.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumiscan::platform {

namespace {

struct UncParts {
    std::string server;
    std::vector<std::string> path;  // share, then folders and file
};

// "\\server\share\a\b" -> server, {share, a, b}. Empty parts (doubled
// backslashes) are skipped as Windows does.
std::optional<UncParts> splitUnc(std::string_view unc) {
    if (unc.size() < 3 || unc[0] != '\\' || unc[1] != '\\') return std::nullopt;
    UncParts parts;
    std::string_view rest = unc.substr(2);
    bool first = true;
    while (!rest.empty()) {
        auto cut = rest.find('\\');
        std::string_view part = rest.substr(0, cut);
        if (!part.empty()) {
            if (first) {
                parts.server = part;
            } else {
                parts.path.emplace_back(part);
            }
        } else if (first) {
            return std::nullopt;
        }
        first = false;
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    if (parts.server.empty() || parts.path.empty()) return std::nullopt;
    return parts;
}

// RFC 3986 unreserved characters stay, everything else is %XX; libsmbclient
// decodes each part again.
std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

void copyInto(char* buffer, int size, const std::string& text) {
    if (size <= 0) return;
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

std::optional<std::string> SmbShareFiles::urlFromUnc(std::string_view uncPath) {
    auto parts = splitUnc(uncPath);
    if (!parts) return std::nullopt;
    std::string url = "smb://" + percentEncoded(parts->server);
    for (const auto& part : parts->path) url += "/" + percentEncoded(part);
    return url;
}

std::optional<std::string> SmbShareFiles::shareUrlFromUnc(std::string_view uncPath) {
    auto parts = splitUnc(uncPath);
    if (!parts) return std::nullopt;
    return "smb://" + percentEncoded(parts->server) + "/" + percentEncoded(parts->path.front()) + "/";
}

SmbShareFiles::SmbShareFiles(int timeoutMilliseconds) {
    context_ = smbc_new_context();
    if (context_ == nullptr) return;
    smbc_setDebug(context_, 0);
    smbc_setTimeout(context_, timeoutMilliseconds);
    smbc_setOptionUserData(context_, this);
    smbc_setFunctionAuthDataWithContext(context_, &SmbShareFiles::authenticate);
    // The devices know no Kerberos, and a refused login must stay refused
    // rather than turn silently into an anonymous one.
    smbc_setOptionUseKerberos(context_, false);
    smbc_setOptionFallbackAfterKerberos(context_, true);
    smbc_setOptionNoAutoAnonymousLogin(context_, true);
    if (smbc_init_context(context_) == nullptr) {
        smbc_free_context(context_, 1);
        context_ = nullptr;
    }
}

SmbShareFiles::~SmbShareFiles() {
    if (context_ != nullptr) smbc_free_context(context_, 1);
}

void SmbShareFiles::authenticate(SMBCCTX* context, const char* server, const char* /*share*/, char* /*workgroup*/,
                                 int /*workgroupSize*/, char* user, int userSize, char* password, int passwordSize) {
    auto* self = static_cast<SmbShareFiles*>(smbc_getOptionUserData(context));
    Login login{std::string(kGuestUser), std::string(kGuestPassword)};
    if (auto it = self->logins_.find(server ? server : ""); it != self->logins_.end()) login = it->second;
    copyInto(user, userSize, login.user);
    copyInto(password, passwordSize, login.password);
}

bool SmbShareFiles::connect(std::string_view uncPath, std::string_view user, std::string_view password) {
    auto parts = splitUnc(uncPath);
    auto shareUrl = shareUrlFromUnc(uncPath);
    if (context_ == nullptr || !parts || !shareUrl) return false;
    Login login{std::string(user), std::string(password)};
    if (user.empty() && password.empty()) login = {std::string(kGuestUser), std::string(kGuestPassword)};
    // libsmbclient names the server to the login callback as the URL has it.
    logins_[parts->server] = login;
    SMBCFILE* dir = smbc_getFunctionOpendir(context_)(context_, shareUrl->c_str());
    if (dir == nullptr) return false;
    smbc_getFunctionClosedir(context_)(context_, dir);
    return true;
}

bool SmbShareFiles::writeWholeFile(std::string_view uncPath, std::span<const std::uint8_t> bytes) {
    auto url = urlFromUnc(uncPath);
    if (context_ == nullptr || !url) return false;
    SMBCFILE* file = smbc_getFunctionOpen(context_)(context_, url->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file == nullptr) return false;
    ssize_t written = smbc_getFunctionWrite(context_)(context_, file, bytes.data(), bytes.size());
    bool closed = smbc_getFunctionClose(context_)(context_, file) == 0;
    return written == static_cast<ssize_t>(bytes.size()) && closed;
}

bool SmbShareFiles::exists(std::string_view uncPath) {
    auto url = urlFromUnc(uncPath);
    if (context_ == nullptr || !url) return false;
    struct stat status {};
    return smbc_getFunctionStat(context_)(context_, url->c_str(), &status) == 0;
}

}  // namespace lumiscan::platform
