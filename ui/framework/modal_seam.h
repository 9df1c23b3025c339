// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "ui/framework/message_box_request.h"

namespace lumiscan::ui {

class Dialog;

// The one place every modal dialog run and every message box passes, so that
// a test can watch and answer them (see ScriptedModalSeam).
class ModalSeam {
public:
    virtual ~ModalSeam() = default;
    // The dialog's window is shown and OnInitDialog has run; the modal loop
    // starts after this returns, unless the dialog has been ended.
    virtual void dialogOpened(Dialog& dialog) = 0;
    // The button pressed, or nothing to show the box for real.
    virtual std::optional<int> messageBox(const MessageBoxRequest& request) = 0;
};

}  // namespace lumiscan::ui
