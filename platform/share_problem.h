// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::platform {

// Why the last connection to a share, or the last write into one, failed,
// as far as the platform can tell. Each kind asks the user for something
// different (switch the box on, fix a setting, type another password), so
// a failure is never left as a bare "failed".
enum class ShareProblem {
    None,                  // no failure, or none the platform could tell apart
    NoServer,              // nothing answers SMB on ports 139 and 445
    Unreachable,           // the host or its share cannot be reached at all
    PlaintextOnly,         // the box asks for passwords in plain text
    PasswordRefused,       // the box refused the user name or password
    GuestRefused,          // the box lets in neither a guest nor an anonymous login
    UnknownShare,          // the box has no share of that name
    AccessDenied,          // logged in, but the share or folder takes no writes
    FolderMissing,         // the folder the file goes to is not on the share
    DiskFull,              // the box's disk has no room
    Smb1ClientMissing,     // this PC has no SMB1 client (Windows 10 and 11)
    ClientLibraryMissing,  // this PC's SMB client library cannot be loaded
    ProtocolError,         // the box answered in a way the client cannot follow
    TimedOut,              // the box stopped answering halfway
};

}  // namespace lumiscan::platform
