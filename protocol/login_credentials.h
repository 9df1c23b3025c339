// SPDX-License-Identifier: MIT
#pragma once

#include "base/bounded_text.h"

namespace lumiscan {

// A login as the login dialog (or the terminal's prompt) returns it and its
// owner (the window, the command line's session) keeps it for the calls
// that log in: the administrator login of the LAN settings, and the share
// login of a drive mapping. The widths are the dialog's and the login
// request's; longer texts are cut.
struct LoginCredentials {
    BoundedText<16> user;
    BoundedText<16> password;
    // The administrator login of the LAN settings: the dialog then shows
    // the administrator's name, fixed. Otherwise a share login.
    bool admin = false;
};

}  // namespace lumiscan
