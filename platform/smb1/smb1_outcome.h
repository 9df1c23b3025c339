// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace lumiscan::smb1 {

// What one step of the SMB1 client came to. NT status codes and DOS error
// classes both map onto these, so a caller never looks at either.
enum class Smb1Outcome {
    ok,
    noServer,       // nothing accepted a connection on port 139 or 445
    noDialect,      // the server does not speak "NT LM 0.12" (SMB1 off)
    plaintextOnly,  // the box wants passwords in plaintext, which we never send
    loginRefused,   // user name or password not accepted
    guestRefused,   // neither a guest nor an anonymous login let in
    shareUnknown,   // no share of that name
    accessDenied,   // read-only share or folder, or no right to it
    diskFull,
    pathNotFound,   // a folder on the way (or the file, when asked) is missing
    refused,        // any other error the server gave
    protocolError,  // a reply we cannot read: malformed, truncated, lying lengths
    timedOut,       // the server stopped answering
    notConnected,   // no connect() before, or it failed
};

// A short English name ("access denied") for logs and the test tool.
std::string_view outcomeName(Smb1Outcome outcome);

}  // namespace lumiscan::smb1
