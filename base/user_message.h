// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace lumiscan {

enum class MessageIcon { None, Stop, Exclamation, Information };

// How the core tells the user something: a message box in the window, a
// line on standard error in the command line.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual void showMessage(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
};

}  // namespace lumiscan
