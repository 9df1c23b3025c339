// SPDX-License-Identifier: MIT
#include "platform/linux/smb_share_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/smb_client_library.h"
#include "platform/linux/smb_errors.h"

namespace lumiscan::platform {

namespace {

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
    auto target = smb1::splitUncTarget(uncPath);
    if (!target) return std::nullopt;
    std::string url = "smb://" + percentEncoded(target->host) + "/" + percentEncoded(target->share);
    std::string_view rest = target->path;
    while (!rest.empty()) {
        const auto cut = rest.find('\\');
        url += "/" + percentEncoded(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    return url;
}

std::optional<std::string> SmbShareFiles::shareUrlFromUnc(std::string_view uncPath) {
    auto target = smb1::splitUncTarget(uncPath);
    if (!target) return std::nullopt;
    return "smb://" + percentEncoded(target->host) + "/" + percentEncoded(target->share) + "/";
}

SmbShareFiles::SmbShareFiles(int timeoutMilliseconds) : timeoutMilliseconds_(timeoutMilliseconds) {}

SmbShareFiles::~SmbShareFiles() { closeContext(); }

SMBCCTX* SmbShareFiles::context() {
    if (!contextTried_) {
        contextTried_ = true;
        context_ = openContext();
    }
    return context_;
}

SMBCCTX* SmbShareFiles::openContext() {
    const SmbClientLibrary* smb = smbClientLibrary();
    if (smb == nullptr) return nullptr;
    return newBoxContext(*smb, [&](SMBCCTX* made) {
        smb->setTimeout(made, timeoutMilliseconds_);
        smb->setOptionUserData(made, this);
        smb->setFunctionAuthDataWithContext(made, &SmbShareFiles::authenticate);
    });
}

void SmbShareFiles::closeContext() {
    if (context_ != nullptr) smbClientLibrary()->freeContext(context_, 1);
    context_ = nullptr;
    contextTried_ = false;
}

void SmbShareFiles::authenticate(SMBCCTX* context, const char* server, const char* /*share*/, char* /*workgroup*/,
                                 int /*workgroupSize*/, char* user, int userSize, char* password, int passwordSize) {
    auto* self = static_cast<SmbShareFiles*>(smbClientLibrary()->getOptionUserData(context));
    Login login{std::string(kGuestUser), std::string(kGuestPassword)};
    if (auto it = self->logins_.find(server ? server : ""); it != self->logins_.end()) login = it->second;
    copyInto(user, userSize, login.user);
    copyInto(password, passwordSize, login.password);
}

SmbRouteChoice SmbShareFiles::routeFor(std::string_view uncPath) {
    auto target = smb1::splitUncTarget(uncPath);
    if (!target) return {SmbRoute::none, ShareProblem::None};
    return routes_.routeFor(connector_, target->host);
}

bool SmbShareFiles::connect(std::string_view uncPath, std::string_view user, std::string_view password) {
    const SmbRouteChoice route = routeFor(uncPath);
    lastProblem_ = route.problem;
    if (route.route == SmbRoute::none) return false;
    if (route.route == SmbRoute::ownClient) {
        const bool connected = own_.connect(uncPath, user, password);
        lastProblem_ = own_.lastProblem();
        return connected;
    }
    const bool connected = connectThroughLibrary(uncPath, user, password);
    if (!connected && lastProblem_ == ShareProblem::None && context() == nullptr)
        lastProblem_ = ShareProblem::ClientLibraryMissing;
    return connected;
}

bool SmbShareFiles::connectThroughLibrary(std::string_view uncPath, std::string_view user, std::string_view password) {
    auto target = smb1::splitUncTarget(uncPath);
    auto shareUrl = shareUrlFromUnc(uncPath);
    if (!target || !shareUrl || context() == nullptr) return false;
    const SmbClientLibrary& smb = *smbClientLibrary();
    Login login{std::string(user), std::string(password)};
    const bool guest = user.empty() && password.empty();
    if (guest) login = {std::string(kGuestUser), std::string(kGuestPassword)};
    // libsmbclient names the server to the login callback as the URL has it.
    logins_[target->host] = login;
    auto opens = [&] {
        SMBCFILE* dir = smb.getFunctionOpendir(context_)(context_, shareUrl->c_str());
        if (dir == nullptr) return errno;
        smb.getFunctionClosedir(context_)(context_, dir);
        return 0;
    };
    int error = opens();
    // As the share check: a refused password gets one more try as NTLMv1,
    // the form the boxes' Samba checks, on a fresh context so that no
    // refused session is reused.
    if (!guest && !ntlmV1_ && (error == EACCES || error == EPERM)) {
        auto older = std::make_unique<NtlmV1Login>(smb);
        closeContext();
        if (context() == nullptr) return false;
        error = opens();
        if (error == 0) ntlmV1_ = std::move(older);
    }
    lastProblem_ = shareOpenProblem(error, !guest);
    return error == 0;
}

bool SmbShareFiles::writeWholeFile(std::string_view uncPath, std::span<const std::uint8_t> bytes) {
    const SmbRouteChoice route = routeFor(uncPath);
    if (route.route == SmbRoute::none) {
        lastProblem_ = route.problem;
        return false;
    }
    if (route.route == SmbRoute::ownClient) {
        const bool written = own_.writeWholeFile(uncPath, bytes);
        lastProblem_ = own_.lastProblem();
        return written;
    }
    auto url = urlFromUnc(uncPath);
    if (!url || context() == nullptr) return false;
    const SmbClientLibrary& smb = *smbClientLibrary();
    SMBCFILE* file = smb.getFunctionOpen(context_)(context_, url->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file == nullptr) {
        lastProblem_ = fileWriteProblem(errno);
        return false;
    }
    ssize_t written = smb.getFunctionWrite(context_)(context_, file, bytes.data(), bytes.size());
    const int writeError = written < 0 ? errno : 0;
    bool closed = smb.getFunctionClose(context_)(context_, file) == 0;
    const bool whole = written == static_cast<ssize_t>(bytes.size()) && closed;
    lastProblem_ = whole ? ShareProblem::None : fileWriteProblem(writeError);
    return whole;
}

bool SmbShareFiles::exists(std::string_view uncPath) {
    const SmbRouteChoice route = routeFor(uncPath);
    if (route.route == SmbRoute::none) return false;
    if (route.route == SmbRoute::ownClient) return own_.exists(uncPath);
    auto url = urlFromUnc(uncPath);
    if (!url || context() == nullptr) return false;
    struct stat status {};
    return smbClientLibrary()->getFunctionStat(context_)(context_, url->c_str(), &status) == 0;
}

}  // namespace lumiscan::platform
