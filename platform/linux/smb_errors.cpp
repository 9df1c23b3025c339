// SPDX-License-Identifier: MIT
#include "platform/linux/smb_errors.h"

#include <cerrno>

namespace lumiscan::platform {

namespace {

ShareProblem transportProblem(int error) {
    switch (error) {
        case ECONNREFUSED:
        case EHOSTUNREACH:
        case ENETUNREACH:
        case EHOSTDOWN: return ShareProblem::NoServer;
        case ETIMEDOUT: return ShareProblem::TimedOut;
        case ECONNRESET:
        case EPIPE: return ShareProblem::ProtocolError;
        default: return ShareProblem::None;
    }
}

}  // namespace

ShareProblem shareOpenProblem(int error, bool withPassword) {
    switch (error) {
        case 0: return ShareProblem::None;
        case EACCES:
        case EPERM: return withPassword ? ShareProblem::PasswordRefused : ShareProblem::GuestRefused;
        // The library's answer for a share name the server does not have.
        case ENOENT:
        case ENODEV: return ShareProblem::UnknownShare;
        default: return transportProblem(error);
    }
}

ShareProblem fileWriteProblem(int error) {
    switch (error) {
        case 0: return ShareProblem::None;
        case EACCES:
        case EPERM:
        case EROFS: return ShareProblem::AccessDenied;
        case ENOENT:
        case ENOTDIR: return ShareProblem::FolderMissing;
        case ENOSPC:
        case EDQUOT: return ShareProblem::DiskFull;
        default: return transportProblem(error);
    }
}

}  // namespace lumiscan::platform
