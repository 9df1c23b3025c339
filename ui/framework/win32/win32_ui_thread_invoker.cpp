// SPDX-License-Identifier: MIT
#include "ui/framework/win32/win32_ui_thread_invoker.h"

namespace lumiscan::ui::win32 {
namespace {

constexpr UINT kRunCallMessage = WM_APP + 2;
constexpr const wchar_t* kWindowClass = L"LumiscanUiThreadInvoker";

struct PostedCall {
    std::shared_ptr<Win32UiThreadInvoker::Shared> shared;
    std::shared_ptr<Win32UiThreadInvoker::PendingCall> pending;
};

void runPosted(PostedCall& posted) {
    {
        std::lock_guard guard(posted.shared->mutex);
        if (posted.shared->shutDown) {
            return;
        }
        posted.pending->started = true;
    }
    posted.pending->call();
    std::lock_guard guard(posted.shared->mutex);
    posted.pending->done = true;
    posted.shared->changed.notify_all();
}

}  // namespace

Win32UiThreadInvoker::Win32UiThreadInvoker() : uiThread_(GetCurrentThreadId()), shared_(std::make_shared<Shared>()) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Win32UiThreadInvoker::windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    window_ =
        CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
}

Win32UiThreadInvoker::~Win32UiThreadInvoker() {
    shutDown();
    if (window_ != nullptr) {
        // Calls still queued are dropped with the window (their workers have
        // been let go by shutDown).
        MSG message{};
        while (PeekMessageW(&message, window_, kRunCallMessage, kRunCallMessage, PM_REMOVE) != FALSE) {
            delete reinterpret_cast<PostedCall*>(message.lParam);
        }
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK Win32UiThreadInvoker::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunCallMessage) {
        std::unique_ptr<PostedCall> posted(reinterpret_cast<PostedCall*>(lParam));
        runPosted(*posted);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Win32UiThreadInvoker::invokeAndWait(std::function<void()> call) {
    if (GetCurrentThreadId() == uiThread_) {
        if (shared_->shutDown) {
            return false;
        }
        call();
        return true;
    }
    auto pending = std::make_shared<PendingCall>();
    pending->call = std::move(call);
    std::unique_lock lock(shared_->mutex);
    if (shared_->shutDown || window_ == nullptr) {
        return false;
    }
    auto* posted = new PostedCall{shared_, pending};
    if (PostMessageW(window_, kRunCallMessage, 0, reinterpret_cast<LPARAM>(posted)) == FALSE) {
        delete posted;
        return false;
    }
    // A call that has started runs to its end even past shutDown: it may
    // refer to the worker's own stack.
    shared_->changed.wait(lock, [&] { return pending->done || (shared_->shutDown && !pending->started); });
    return pending->done;
}

void Win32UiThreadInvoker::shutDown() {
    std::lock_guard lock(shared_->mutex);
    shared_->shutDown = true;
    shared_->changed.notify_all();
}

}  // namespace lumiscan::ui::win32
