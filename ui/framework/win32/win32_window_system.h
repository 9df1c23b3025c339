// SPDX-License-Identifier: MIT
#pragma once
#include <windows.h>

#include <memory>

#include "ui/framework/window_system.h"
#include "ui/framework/win32/win32_ui_thread_invoker.h"

namespace lumiscan::ui::win32 {

// The native window system: dialogs from in-memory templates on the
// system's own controls (common controls 6, by the program's manifest) and
// the system's message boxes.
class Win32WindowSystem final : public WindowSystem {
public:
    Win32WindowSystem();
    ~Win32WindowSystem() override;

    std::unique_ptr<DialogWindow> createDialogWindow(Dialog& dialog, Dialog* owner) override;
    // The system's message box, in the dialogs' colours when there are any.
    int showMessageBox(const MessageBoxRequest& request, const std::optional<DialogColors>& colors) override;
    std::string applicationName() const override;
    void setApplicationIcon(std::span<const unsigned char> png) override;
    std::shared_ptr<UiThreadInvoker> uiThreadInvoker() override;
    void showEightBitTextsIn(EightBitTexts texts) override;

private:
    HICON applicationIcon_ = nullptr;
    std::shared_ptr<Win32UiThreadInvoker> invoker_;
};

}  // namespace lumiscan::ui::win32
