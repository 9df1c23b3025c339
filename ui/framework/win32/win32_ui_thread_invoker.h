// SPDX-License-Identifier: MIT
#pragma once
#include <windows.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "ui/framework/ui_thread_invoker.h"

namespace lumiscan::ui::win32 {

// Runs a worker's call on the user-interface thread through a hidden
// message-only window: the call is posted to it (PostMessageW) and runs in
// whichever message loop is running then, a dialog's or a message box's.
class Win32UiThreadInvoker final : public UiThreadInvoker {
public:
    Win32UiThreadInvoker();
    ~Win32UiThreadInvoker() override;
    Win32UiThreadInvoker(const Win32UiThreadInvoker&) = delete;
    Win32UiThreadInvoker& operator=(const Win32UiThreadInvoker&) = delete;

    bool invokeAndWait(std::function<void()> call) override;
    // From now on nothing runs; waiting workers are let go.
    void shutDown();

    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool shutDown = false;
    };
    struct PendingCall {
        std::function<void()> call;
        bool started = false;
        bool done = false;
    };

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    DWORD uiThread_;
    HWND window_ = nullptr;
    std::shared_ptr<Shared> shared_;
};

}  // namespace lumiscan::ui::win32
