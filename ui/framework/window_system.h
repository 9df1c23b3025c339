// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "ui/framework/dialog_colors.h"
#include "ui/framework/dialog_window.h"
#include "ui/framework/eight_bit_texts.h"
#include "ui/framework/message_box_request.h"
#include "ui/framework/ui_thread_invoker.h"

namespace lumiscan::ui {

class Dialog;

// A windowing backend: turns templates into windows with controls and shows
// message boxes. The Qt backend is one; native controls could be another.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The window of a dialog that is about to run modally, owned by the
    // window of `owner` (none for the main window). Reads the template,
    // colours and icons through dialog.environment().
    virtual std::unique_ptr<DialogWindow> createDialogWindow(Dialog& dialog, Dialog* owner) = 0;

    // Shows a modal message box with an OK button and returns kIdOk.
    virtual int showMessageBox(const MessageBoxRequest& request, const std::optional<DialogColors>& colors) = 0;

    // The program file's name without extension.
    virtual std::string applicationName() const = 0;
    virtual void setApplicationIcon(std::span<const unsigned char> png) = 0;
    virtual std::shared_ptr<UiThreadInvoker> uiThreadInvoker() = 0;
    // How every window of this system draws the texts that are not UTF-8,
    // from now on and for as long as the system lives; set before the first
    // window opens.
    virtual void showEightBitTextsIn(EightBitTexts texts) = 0;
};

}  // namespace lumiscan::ui
