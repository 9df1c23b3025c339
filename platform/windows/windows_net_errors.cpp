// SPDX-License-Identifier: MIT
#include "platform/windows/windows_net_errors.h"

#include <windows.h>

namespace lumiscan::platform {

// winerror.h's ERROR_SMB1_NOT_AVAILABLE, which older headers lack.
constexpr unsigned long kErrorSmb1NotAvailable = 384;

ShareProblem shareProblemOfNetError(unsigned long error) {
    switch (error) {
        case NO_ERROR: return ShareProblem::None;
        case kErrorSmb1NotAvailable: return ShareProblem::Smb1ClientMissing;
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_NOT_SUPPORTED:
        case ERROR_NO_NETWORK:
        case ERROR_NO_NET_OR_BAD_PATH:
        case ERROR_REM_NOT_LIST:
        case ERROR_NETNAME_DELETED:
        case ERROR_NETWORK_UNREACHABLE:
        case ERROR_HOST_UNREACHABLE:
        case ERROR_SEM_TIMEOUT:
        case ERROR_BAD_PROVIDER: return ShareProblem::Unreachable;
        case ERROR_ACCESS_DENIED:
        case ERROR_LOGON_FAILURE:
        case ERROR_INVALID_PASSWORD:
        case ERROR_BAD_USERNAME: return ShareProblem::PasswordRefused;
        case ERROR_PATH_NOT_FOUND: return ShareProblem::FolderMissing;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ShareProblem::DiskFull;
        case ERROR_WRITE_PROTECT: return ShareProblem::AccessDenied;
        default: return ShareProblem::None;
    }
}

}  // namespace lumiscan::platform
