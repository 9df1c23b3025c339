// SPDX-License-Identifier: MIT
#pragma once

namespace lumiscan::platform {

// The terminal behind the program's standard input, for asking a password
// without showing it, and standard error's, where progress is drawn.
class Terminal {
public:
    virtual ~Terminal() = default;
    // True when standard input is a terminal someone types on.
    virtual bool inputIsTerminal() = 0;
    // Stops (false) or restarts (true) the echo of what is typed.
    virtual void setInputEcho(bool on) = 0;
    // True when standard error is a terminal: only there is progress drawn.
    virtual bool errorIsTerminal() { return false; }
    // From here on, a signal that ends the program (an interrupt, kill, the
    // terminal closing) first gives the terminal back as it was found (echo
    // on, an open progress line ended), then ends the program with 128 plus
    // the signal's number (130 for an interrupt). A closed output pipe no
    // longer ends the program: its writes fail, and the program says so.
    virtual void handleEndingSignals() {}
    // Whether a line without its end is on standard error (a progress bar
    // drawn with carriage returns), which an ending signal must end first.
    virtual void setOpenLine(bool /*open*/) {}
};

}  // namespace lumiscan::platform
