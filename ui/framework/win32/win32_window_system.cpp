// SPDX-License-Identifier: MIT
#include "ui/framework/win32/win32_window_system.h"

#include <commctrl.h>

#include <filesystem>

#include "ui/framework/dialog.h"
#include "ui/framework/win32/win32_backend.h"
#include "ui/framework/win32/win32_dialog_window.h"
#include "ui/framework/win32/win32_icon.h"
#include "ui/framework/win32/win32_text.h"

namespace lumiscan::ui::win32 {
namespace {

HWND windowOf(Dialog* dialog) {
    if (dialog == nullptr) {
        return nullptr;
    }
    auto* window = dynamic_cast<Win32DialogWindow*>(dialog->window());
    return window != nullptr ? window->handle() : nullptr;
}

UINT iconStyleOf(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Stop:
        return MB_ICONSTOP;
    case MessageBoxIcon::Exclamation:
        return MB_ICONEXCLAMATION;
    case MessageBoxIcon::Information:
        return MB_ICONINFORMATION;
    case MessageBoxIcon::Question:
        return MB_ICONQUESTION;
    case MessageBoxIcon::None:
        break;
    }
    return 0;
}

}  // namespace

Win32WindowSystem::Win32WindowSystem() : invoker_(std::make_shared<Win32UiThreadInvoker>()) {
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof(classes);
    classes.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES | ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&classes);
}

Win32WindowSystem::~Win32WindowSystem() {
    invoker_->shutDown();
    if (applicationIcon_ != nullptr) {
        DestroyIcon(applicationIcon_);
    }
}

std::unique_ptr<DialogWindow> Win32WindowSystem::createDialogWindow(Dialog& dialog, Dialog* owner) {
    return std::make_unique<Win32DialogWindow>(dialog, windowOf(owner), applicationIcon_);
}

int Win32WindowSystem::showMessageBox(const MessageBoxRequest& request, const std::optional<DialogColors>&) {
    HWND owner = windowOf(request.owner);
    // An owner not on screen (ended already, or still in its initialisation)
    // hands the box to the nearest window of its owner chain that is.
    while (owner != nullptr && IsWindowVisible(owner) == FALSE) {
        owner = GetWindow(owner, GW_OWNER);
    }
    const std::wstring text = shownText(request.text);
    const std::wstring caption = shownText(request.caption);
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | iconStyleOf(request.icon) | (owner == nullptr ? MB_TASKMODAL : 0));
    return kIdOk;
}

std::string Win32WindowSystem::applicationName() const {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return narrow(std::filesystem::path(std::wstring(path, length)).stem().wstring());
}

void Win32WindowSystem::setApplicationIcon(std::span<const unsigned char> png) {
    HICON made = iconFromPng(png);
    if (made == nullptr) {
        return;
    }
    if (applicationIcon_ != nullptr) {
        DestroyIcon(applicationIcon_);
    }
    applicationIcon_ = made;
}

std::shared_ptr<UiThreadInvoker> Win32WindowSystem::uiThreadInvoker() { return invoker_; }

std::unique_ptr<WindowSystem> makeWin32WindowSystem() { return std::make_unique<Win32WindowSystem>(); }

}  // namespace lumiscan::ui::win32
