// SPDX-License-Identifier: MIT
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "ui/framework/dialog.h"
#include "ui/framework/notification.h"
#include "ui/framework/win32/win32_text.h"

namespace lumiscan::ui::win32 {

// What the dialog procedure needs of every native control: its window and
// the notifications it sends to its dialog (WM_COMMAND codes, WM_NOTIFY).
class NativeChild {
public:
    virtual ~NativeChild() = default;
    virtual HWND handle() const = 0;
    virtual void onCommand(int /*code*/) {}
    virtual void onNotify(const NMHDR& /*header*/) {}
};

// The part of every control that is the same for all kinds.
template <class Api>
class Win32Control : public Api, public NativeChild {
public:
    Win32Control(Dialog& dialog, int id, HWND hwnd) : dialog_(dialog), id_(id), hwnd_(hwnd) {}

    HWND handle() const override { return hwnd_; }
    int id() const override { return id_; }
    void enable(bool enabled) override { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
    bool isEnabled() const override { return IsWindowEnabled(hwnd_) != FALSE; }
    void show(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
    // Visible as a child, whether or not its window is on screen.
    bool isVisible() const override { return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
    void setFocus() override {
        HWND parent = GetParent(hwnd_);
        if (parent != nullptr && IsWindowVisible(parent)) {
            // Through the dialog manager, so that the default button follows.
            SendMessageW(parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focusTarget()), TRUE);
        } else {
            SetFocus(focusTarget());
        }
    }
    bool hasFocus() const override {
        HWND focused = GetFocus();
        return focused != nullptr && (focused == hwnd_ || IsChild(hwnd_, focused));
    }
    std::string text() const override {
        const int length = GetWindowTextLengthW(hwnd_);
        std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
        const int copied = GetWindowTextW(hwnd_, wide.data(), length + 1);
        wide.resize(static_cast<std::size_t>(copied));
        return narrow(wide);
    }
    void setText(std::string_view text) override { SetWindowTextW(hwnd_, shownText(text).c_str()); }
    void redraw() override { InvalidateRect(hwnd_, nullptr, TRUE); }

protected:
    virtual HWND focusTarget() const { return hwnd_; }
    void notify(ControlEvent event, int row = -1) {
        Notification notification{id_, event, row, 0};
        dialog_.handleNotification(notification);
    }
    HWND hwnd() const { return hwnd_; }

private:
    Dialog& dialog_;
    int id_;
    HWND hwnd_;
};

}  // namespace lumiscan::ui::win32
