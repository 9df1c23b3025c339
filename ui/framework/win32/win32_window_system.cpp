// SPDX-License-Identifier: MIT
#include "ui/framework/win32/win32_window_system.h"

#include <commctrl.h>

#include <filesystem>
#include <optional>
#include <utility>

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
        case MessageBoxIcon::Stop: return MB_ICONSTOP;
        case MessageBoxIcon::Exclamation: return MB_ICONEXCLAMATION;
        case MessageBoxIcon::Information: return MB_ICONINFORMATION;
        case MessageBoxIcon::Question: return MB_ICONQUESTION;
        case MessageBoxIcon::None: break;
    }
    return 0;
}

COLORREF toColorRef(const Rgb& rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

// The system's message box in the program's dialog colours. The box is made
// inside MessageBoxW, so a CBT hook of this thread, set just around the call,
// catches its window as it is made and subclasses it to answer the colour
// questions its controls ask. The hook goes as soon as it has the box: a
// dialog or another box opened from the box's own loop (a timer of the
// owner) is not taken for it. The subclass goes with the window, the brush
// when the call returns, by which time the box is destroyed.
class MessageBoxColouring {
public:
    explicit MessageBoxColouring(const DialogColors& colors)
        : backgroundColour_(toColorRef(colors.background)),
          background_(CreateSolidBrush(backgroundColour_)),
          text_(toColorRef(colors.text)),
          previous_(pending_) {
        pending_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, &MessageBoxColouring::watchCreation, nullptr, GetCurrentThreadId());
    }
    ~MessageBoxColouring() {
        // Still set when MessageBoxW failed before making its window.
        if (hook_ != nullptr) {
            UnhookWindowsHookEx(hook_);
        }
        pending_ = previous_;
        DeleteObject(background_);
    }
    MessageBoxColouring(const MessageBoxColouring&) = delete;
    MessageBoxColouring& operator=(const MessageBoxColouring&) = delete;

private:
    static constexpr UINT_PTR kSubclassId = 1;

    static LRESULT CALLBACK watchCreation(int code, WPARAM wParam, LPARAM lParam) {
        MessageBoxColouring* colouring = pending_;
        if (code == HCBT_CREATEWND && colouring != nullptr && colouring->hook_ != nullptr) {
            auto* window = reinterpret_cast<HWND>(wParam);
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (CompareStringOrdinal(name, -1, L"#32770", -1, FALSE) == CSTR_EQUAL) {
                SetWindowSubclass(window, &MessageBoxColouring::colourBox, kSubclassId,
                                  reinterpret_cast<DWORD_PTR>(colouring));
                HHOOK hook = colouring->hook_;
                colouring->hook_ = nullptr;
                const LRESULT next = CallNextHookEx(hook, code, wParam, lParam);
                UnhookWindowsHookEx(hook);
                return next;
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static LRESULT CALLBACK colourBox(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
        const auto* colouring = reinterpret_cast<const MessageBoxColouring*>(data);
        switch (message) {
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(colouring->background_);
            case WM_CTLCOLORSTATIC: {
                // Asked by the text and the icon: the text straight on the background.
                auto* dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, colouring->text_);
                SetBkColor(dc, colouring->backgroundColour_);
                SetBkMode(dc, TRANSPARENT);
                return reinterpret_cast<LRESULT>(colouring->background_);
            }
            case WM_ERASEBKGND: {
                RECT client{};
                GetClientRect(window, &client);
                FillRect(reinterpret_cast<HDC>(wParam), &client, colouring->background_);
                return TRUE;
            }
            case WM_PAINT: {
                // The box's own painting of its surface would draw a band of the
                // system's colour behind the buttons; all it shows is child
                // windows (text, icon, buttons), so the background is all there
                // is to paint.
                PAINTSTRUCT paint{};
                HDC dc = wParam != 0 ? reinterpret_cast<HDC>(wParam) : BeginPaint(window, &paint);
                if (wParam != 0 || paint.fErase != FALSE) {
                    RECT client{};
                    GetClientRect(window, &client);
                    FillRect(dc, &client, colouring->background_);
                }
                if (wParam == 0) {
                    EndPaint(window, &paint);
                }
                return 0;
            }
            case WM_NCDESTROY: RemoveWindowSubclass(window, &MessageBoxColouring::colourBox, kSubclassId); break;
            default: break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    static thread_local MessageBoxColouring* pending_;

    COLORREF backgroundColour_;
    HBRUSH background_;
    COLORREF text_;
    MessageBoxColouring* previous_;
    HHOOK hook_ = nullptr;
};

thread_local MessageBoxColouring* MessageBoxColouring::pending_ = nullptr;

}  // namespace

Win32WindowSystem::Win32WindowSystem() : invoker_(std::make_shared<Win32UiThreadInvoker>()) {
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof(classes);
    classes.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES | ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&classes);
}

Win32WindowSystem::~Win32WindowSystem() {
    invoker_->shutDown();
    // The choice lives as long as its window system: the next one starts
    // with the system's own rule.
    useEightBitTexts({});
    if (applicationIcon_ != nullptr) {
        DestroyIcon(applicationIcon_);
    }
}

std::unique_ptr<DialogWindow> Win32WindowSystem::createDialogWindow(Dialog& dialog, Dialog* owner) {
    return std::make_unique<Win32DialogWindow>(dialog, windowOf(owner), applicationIcon_);
}

int Win32WindowSystem::showMessageBox(const MessageBoxRequest& request, const std::optional<DialogColors>& colors) {
    HWND owner = windowOf(request.owner);
    // An owner not on screen (ended already, or still in its initialisation)
    // hands the box to the nearest window of its owner chain that is.
    while (owner != nullptr && IsWindowVisible(owner) == FALSE) {
        owner = GetWindow(owner, GW_OWNER);
    }
    const std::wstring text = shownText(request.text);
    const std::wstring caption = shownText(request.caption);
    std::optional<MessageBoxColouring> colouring;
    if (colors) {
        colouring.emplace(*colors);
    }
    MessageBoxW(owner, text.c_str(), caption.c_str(),
                MB_OK | iconStyleOf(request.icon) | (owner == nullptr ? MB_TASKMODAL : 0));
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

void Win32WindowSystem::showEightBitTextsIn(EightBitTexts texts) { useEightBitTexts(std::move(texts)); }

std::unique_ptr<WindowSystem> makeWin32WindowSystem() { return std::make_unique<Win32WindowSystem>(); }

}  // namespace lumiscan::ui::win32
