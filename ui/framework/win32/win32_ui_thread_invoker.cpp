// SPDX-License-Identifier: MIT
#include "ui/framework/win32/win32_ui_thread_invoker.h"

#include <memory>

namespace lumiscan::ui::win32 {
namespace {

constexpr UINT kRunCallMessage = WM_APP + 2;
constexpr const wchar_t* kWindowClass = L"LumiscanUiThreadInvoker";

using PostedRun = std::function<void()>;

}  // namespace

Win32UiThreadInvoker::Win32UiThreadInvoker()
    : uiThread_(GetCurrentThreadId()),
      calls_([this] { return GetCurrentThreadId() == uiThread_; },
             [this](std::function<void()> runNext) { return post(std::move(runNext)); }) {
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
    calls_.shutDown();
    if (window_ != nullptr) {
        // Messages still queued are dropped with the window (the calls they
        // would have run were dropped by shutDown).
        MSG message{};
        while (PeekMessageW(&message, window_, kRunCallMessage, kRunCallMessage, PM_REMOVE) != FALSE) {
            delete reinterpret_cast<PostedRun*>(message.lParam);
        }
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK Win32UiThreadInvoker::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunCallMessage) {
        const std::unique_ptr<PostedRun> run(reinterpret_cast<PostedRun*>(lParam));
        (*run)();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Called with the queue's lock held, before shutDown can have started, so
// window_ is still there.
bool Win32UiThreadInvoker::post(std::function<void()> runNext) {
    if (window_ == nullptr) {
        return false;
    }
    auto* run = new PostedRun(std::move(runNext));
    if (PostMessageW(window_, kRunCallMessage, 0, reinterpret_cast<LPARAM>(run)) == FALSE) {
        delete run;
        return false;
    }
    return true;
}

bool Win32UiThreadInvoker::invokeAndWait(std::function<void()> call) { return calls_.invokeAndWait(std::move(call)); }

void Win32UiThreadInvoker::shutDown() { calls_.shutDown(); }

}  // namespace lumiscan::ui::win32
