// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::platform {

// The terminal behind the program's standard input, for asking a password
// without showing it.
class Terminal {
public:
    virtual ~Terminal() = default;
    // True when standard input is a terminal someone types on.
    virtual bool inputIsTerminal() = 0;
    // Stops (false) or restarts (true) the echo of what is typed.
    virtual void setInputEcho(bool on) = 0;
};

}  // namespace lumiscan::platform
