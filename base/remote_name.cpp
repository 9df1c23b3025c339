// SPDX-License-Identifier: MIT
#include "base/remote_name.h"

namespace lumiscan {

namespace {

// A remote name is formed in 256 bytes, its terminator included.
constexpr std::size_t kMaxRemoteNameChars = 255;

}  // namespace

bool isSafeRemoteNamePart(std::string_view name) {
    // "." and ".." would make the URL climb out of the share.
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '/' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

std::optional<std::string> makeRemoteName(std::string_view host, std::string_view share) {
    if (!isSafeRemoteNamePart(host) || !isSafeRemoteNamePart(share)) return std::nullopt;
    std::string remote = "\\\\";
    remote.append(host).append("\\").append(share);
    if (remote.size() > kMaxRemoteNameChars) return std::nullopt;
    return remote;
}

std::optional<RemoteNameParts> parseRemoteName(std::string_view remoteName) {
    if (remoteName.size() > kMaxRemoteNameChars || remoteName.substr(0, 2) != "\\\\") return std::nullopt;
    auto rest = remoteName.substr(2);
    auto slash = rest.find('\\');
    if (slash == std::string_view::npos) return std::nullopt;
    RemoteNameParts parts{std::string(rest.substr(0, slash)), std::string(rest.substr(slash + 1))};
    if (!isSafeRemoteNamePart(parts.host) || !isSafeRemoteNamePart(parts.share)) return std::nullopt;
    return parts;
}

std::string percentEscape(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string smbShareUrl(const RemoteNameParts& parts) {
    return "smb://" + percentEscape(parts.host) + "/" + percentEscape(parts.share) + "/";
}

}  // namespace lumiscan
