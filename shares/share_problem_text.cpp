// SPDX-License-Identifier: MIT
#include "shares/share_problem_text.h"

namespace lumiscan {

std::string shareProblemText(platform::ShareProblem problem, std::string_view share) {
    using platform::ShareProblem;
    const std::string where(share);
    switch (problem) {
        case ShareProblem::None: return {};
        case ShareProblem::NoServer:
            return "No file sharing (SMB) server answers for " + where +
                   " on port 139 or 445. Check that the box is switched on and its disk is ready, then try again.";
        case ShareProblem::Unreachable:
            return "The box or its share " + where +
                   " could not be reached. Check that the box is switched on and on this LAN, and the share's name, "
                   "then try again.";
        case ShareProblem::PlaintextOnly:
            return where +
                   " asks for passwords in plain text, which this utility never sends. Turn on the box's "
                   "\"encrypt passwords\" setting, then try again.";
        case ShareProblem::PasswordRefused:
            return where + " refused the user name or password. Check both and try again.";
        case ShareProblem::GuestRefused:
            return where + " lets no guest in. Log in with a user name and password of the box.";
        case ShareProblem::UnknownShare: return "The box has no share " + where + ". Pick one of the shares it lists.";
        case ShareProblem::AccessDenied:
            return where +
                   " does not let files be written (the share or its folder is read-only). Make it "
                   "writable in the box's web pages, then try again.";
        case ShareProblem::FolderMissing:
            return "The folder for the language files is missing on " + where +
                   ". Check the box's hard drives in its web pages.";
        case ShareProblem::DiskFull: return "The disk behind " + where + " is full. Make room on it, then try again.";
        case ShareProblem::Smb1ClientMissing:
            return "This PC has no SMB 1.0 client, and the box's shares speak only SMB 1. Turn on the Windows "
                   "feature \"SMB 1.0/CIFS Client\" (Control Panel > Programs > Turn Windows features on or off > "
                   "SMB 1.0/CIFS File Sharing Support), restart the PC, and try again. SMB 1 is old and "
                   "unencrypted: use it only on a LAN you trust. The language install does not need it.";
        case ShareProblem::ClientLibraryMissing:
            return "This PC's SMB client library could not be loaded, so " + where +
                   " cannot be reached. Install the package named above, then try again.";
        case ShareProblem::ProtocolError:
            return where + " answered in a way this utility does not understand. Restart the box and try again.";
        case ShareProblem::TimedOut: return where + " stopped answering. Check the box and the LAN, then try again.";
    }
    return {};
}

}  // namespace lumiscan
