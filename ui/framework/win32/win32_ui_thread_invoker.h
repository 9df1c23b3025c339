// SPDX-License-Identifier: MIT
#pragma once
#include <windows.h>

#include <functional>

#include "ui/framework/ui_call_queue.h"
#include "ui/framework/ui_thread_invoker.h"

namespace lumiscan::ui::win32 {

// Runs a worker's call on the user-interface thread through a hidden
// message-only window: the calls wait in a UiCallQueue, each woken by a
// message posted to that window (PostMessageW), and run in whichever message
// loop is running then, a dialog's or a message box's.
class Win32UiThreadInvoker final : public UiThreadInvoker {
public:
    Win32UiThreadInvoker();
    ~Win32UiThreadInvoker() override;
    Win32UiThreadInvoker(const Win32UiThreadInvoker&) = delete;
    Win32UiThreadInvoker& operator=(const Win32UiThreadInvoker&) = delete;

    bool invokeAndWait(std::function<void()> call) override;
    // From now on nothing runs; waiting workers are let go.
    void shutDown();

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool post(std::function<void()> runNext);

    DWORD uiThread_;
    HWND window_ = nullptr;
    UiCallQueue calls_;
};

}  // namespace lumiscan::ui::win32
