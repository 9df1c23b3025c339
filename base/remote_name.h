// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumiscan {

// The device's name and its share names arrive from the network. Before
// they become a remote name or a URL they are checked here: a separator
// would let a box point a drive letter at another host or folder, and a
// control character has no place in either.

// True when `name` may stand as one part of "\\host\share": not empty, not
// "." or "..", no backslash or slash, no control character.
bool isSafeRemoteNamePart(std::string_view name);

// "\\host\share" made from the device's name and a share name, or nothing
// when either part is refused or the whole does not fit a 256-byte remote
// name with its terminator.
std::optional<std::string> makeRemoteName(std::string_view host, std::string_view share);

// The parts of a remote name made by makeRemoteName; nothing when it has
// another form or a refused part.
struct RemoteNameParts {
    std::string host;
    std::string share;
};
std::optional<RemoteNameParts> parseRemoteName(std::string_view remoteName);

// RFC 3986 percent-escaping of every byte outside the unreserved set, so
// a name with blanks, '%', '#', '?', '@' or non-ASCII bytes reaches the
// server as the same name.
std::string percentEscape(std::string_view text);

// "smb://host/share/" with both parts escaped: the share's own top folder.
std::string smbShareUrl(const RemoteNameParts& parts);

}  // namespace lumiscan
