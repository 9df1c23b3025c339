// SPDX-License-Identifier: MIT
#include "ui/framework/win32/win32_dialog_window.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "ui/framework/dialog.h"
#include "ui/framework/win32/dialog_template_builder.h"
#include "ui/framework/win32/win32_controls.h"
#include "ui/framework/win32/win32_icon.h"
#include "ui/framework/win32/win32_text.h"

namespace lumiscan::ui::win32 {

namespace {
constexpr UINT_PTR kGroupBoxPainterId = 0x4742;
}  // namespace
namespace {

// Posted by a paint request, so that the refresh runs once the paint is
// over and never from inside it.
constexpr UINT kPaintRefreshMessage = WM_APP + 1;

// The system's own commands; everything below them is the program's item.
constexpr WPARAM kFirstSystemCommand = 0xF000;

bool isClass(HWND hwnd, const wchar_t* name) {
    wchar_t buffer[64] = {};
    GetClassNameW(hwnd, buffer, 64);
    return CompareStringOrdinal(buffer, -1, name, -1, TRUE) == CSTR_EQUAL;
}

COLORREF toColorRef(const Rgb& rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

}  // namespace

Win32DialogWindow::Win32DialogWindow(Dialog& dialog, HWND owner, HICON applicationIcon)
    : dialog_(dialog), owner_(owner), template_(buildDialogTemplate(dialog.dialogTemplate())), icon_(applicationIcon) {
    if (const auto& colors = dialog.environment().dialogColors()) {
        background_ = CreateSolidBrush(toColorRef(colors->background));
        textColour_ = toColorRef(colors->text);
    }
    hwnd_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(template_.data()),
                                       owner_, &Win32DialogWindow::dialogProc, reinterpret_cast<LPARAM>(this));
    if (hwnd_ == nullptr) {
        throw std::runtime_error("the window of dialog " + std::to_string(dialog.templateId()) +
                                 " could not be made (error " + std::to_string(GetLastError()) + ")");
    }
    if (icon_ != nullptr) {
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    }
    makeControls();
}

Win32DialogWindow::~Win32DialogWindow() {
    if (ownerDisabled_ && owner_ != nullptr) {
        EnableWindow(owner_, TRUE);
    }
    byHandle_.clear();
    byId_.clear();
    controls_.clear();
    if (hwnd_ != nullptr) {
        SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
        DestroyWindow(hwnd_);
    }
    if (ownIcon_ != nullptr) {
        DestroyIcon(ownIcon_);
    }
    if (background_ != nullptr) {
        DeleteObject(background_);
    }
}

void Win32DialogWindow::makeControls() {
    // The themed group box of common controls 6 draws its caption in the
    // theme's colour whatever WM_CTLCOLORSTATIC answers: the window paints
    // its group boxes itself, captions in the labels' white. Most have no
    // id, so they are found by their style.
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (CompareStringOrdinal(name, -1, L"Button", -1, TRUE) == CSTR_EQUAL && (style & BS_TYPEMASK) == BS_GROUPBOX) {
            SetWindowSubclass(child, &Win32DialogWindow::paintGroupBox, kGroupBoxPainterId,
                              reinterpret_cast<DWORD_PTR>(this));
        }
    }
    for (const ControlTemplate& control : dialog_.dialogTemplate().controls) {
        if (control.id == kNoControlId || byId_.count(control.id) != 0) {
            continue;
        }
        HWND child = GetDlgItem(hwnd_, control.id);
        if (child == nullptr) {
            continue;
        }
        std::unique_ptr<Control> api;
        NativeChild* native = nullptr;
        auto take = [&](auto made) {
            native = made.get();
            api = std::move(made);
        };
        switch (control.controlClass) {
            case ControlClass::PushButton: take(std::make_unique<Win32PushButton>(dialog_, control.id, child)); break;
            case ControlClass::GroupBox:
            case ControlClass::Label:
            case ControlClass::Icon: take(std::make_unique<Win32StaticText>(dialog_, control.id, child)); break;
            case ControlClass::Edit: take(std::make_unique<Win32Edit>(dialog_, control.id, child)); break;
            case ControlClass::ComboBox: {
                auto combo = std::make_unique<Win32ComboBox>(dialog_, control.id, child);
                for (const std::string& item : control.items) {
                    combo->addItem(item);
                }
                combo->setSelectedIndex(-1);
                take(std::move(combo));
                break;
            }
            case ControlClass::ListView: take(std::make_unique<Win32ListView>(dialog_, control.id, child)); break;
            case ControlClass::IpAddress:
                take(std::make_unique<Win32IpAddressControl>(dialog_, control.id, child));
                break;
            case ControlClass::ProgressBar: take(std::make_unique<Win32ProgressBar>(dialog_, control.id, child)); break;
        }
        byId_[control.id] = api.get();
        byHandle_[child] = native;
        controls_.push_back(std::move(api));
    }
}

Control* Win32DialogWindow::findControl(int controlId) {
    auto found = byId_.find(controlId);
    return found != byId_.end() ? found->second : nullptr;
}

NativeChild* Win32DialogWindow::childOf(HWND hwnd) const {
    auto found = byHandle_.find(hwnd);
    return found != byHandle_.end() ? found->second : nullptr;
}

void Win32DialogWindow::addSystemMenuItems() {
    SystemMenu* items = dialog_.systemMenu();
    HMENU menu = GetSystemMenu(hwnd_, FALSE);
    if (items == nullptr || menu == nullptr) {
        return;
    }
    // The native menu has Minimize and Close already; the program's own
    // items go below them, at the end, as they were appended.
    for (const SystemMenu::Item& item : items->items()) {
        if (item.commandId == kMinimizeCommand || item.commandId == kCloseCommand) {
            continue;
        }
        if (item.isSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const std::wstring text = widen(item.text);
        AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(item.commandId),
                    text.c_str());
    }
}

void Win32DialogWindow::centreOverOwner() {
    RECT around{};
    if (owner_ != nullptr && IsWindowVisible(owner_) && IsIconic(owner_) == FALSE) {
        GetWindowRect(owner_, &around);
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
    }
    RECT mine{};
    GetWindowRect(hwnd_, &mine);
    const int width = mine.right - mine.left;
    const int height = mine.bottom - mine.top;
    const int x = around.left + (around.right - around.left - width) / 2;
    const int y = around.top + (around.bottom - around.top - height) / 2;
    SetWindowPos(hwnd_, nullptr, std::max(x, 0), std::max(y, 0), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32DialogWindow::show(bool focusFirstTabStop) {
    addSystemMenuItems();
    centreOverOwner();
    if (owner_ != nullptr && IsWindowEnabled(owner_) != FALSE) {
        EnableWindow(owner_, FALSE);
        ownerDisabled_ = true;
    }
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    if (!focusFirstTabStop) {
        return;
    }
    for (const ControlTemplate& control : dialog_.dialogTemplate().controls) {
        if (!hasStyle(control.style, ControlStyle::TabStop) || control.id == kNoControlId) {
            continue;
        }
        Control* api = findControl(control.id);
        if (api != nullptr && api->isEnabled() && api->isVisible()) {
            api->setFocus();
            return;
        }
    }
}

void Win32DialogWindow::runModalLoop() {
    MSG message{};
    while (!endRequested_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // Someone asked the whole program to quit: the outer loops see it too.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (got == -1) {
            return;
        }
        if (IsDialogMessageW(hwnd_, &message) == FALSE) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

void Win32DialogWindow::endModalLoop() {
    endRequested_ = true;
    // The owner first, so that activation goes back to it and not elsewhere.
    if (ownerDisabled_ && owner_ != nullptr) {
        EnableWindow(owner_, TRUE);
        ownerDisabled_ = false;
    }
    ShowWindow(hwnd_, SW_HIDE);
    PostMessageW(hwnd_, WM_NULL, 0, 0);
}

void Win32DialogWindow::setTimer(int timerId, std::chrono::milliseconds period) {
    const auto ms = static_cast<UINT>(std::max<long long>(period.count(), USER_TIMER_MINIMUM));
    if (SetTimer(hwnd_, static_cast<UINT_PTR>(timerId), ms, nullptr) != 0) {
        timers_.insert(timerId);
    }
}

void Win32DialogWindow::killTimer(int timerId) {
    KillTimer(hwnd_, static_cast<UINT_PTR>(timerId));
    timers_.erase(timerId);
}

void Win32DialogWindow::setCaption(std::string_view caption) { SetWindowTextW(hwnd_, shownText(caption).c_str()); }

std::string Win32DialogWindow::caption() const {
    const int length = GetWindowTextLengthW(hwnd_);
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd_, wide.data(), length + 1);
    wide.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return narrow(wide);
}

void Win32DialogWindow::setIcon(std::span<const unsigned char> png) {
    HICON made = iconFromPng(png);
    if (made == nullptr) {
        return;
    }
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
    if (ownIcon_ != nullptr) {
        DestroyIcon(ownIcon_);
    }
    ownIcon_ = made;
    icon_ = made;
}

void Win32DialogWindow::minimize() { ShowWindow(hwnd_, SW_MINIMIZE); }

bool Win32DialogWindow::isMinimized() const { return IsIconic(hwnd_) != FALSE; }

bool Win32DialogWindow::paintMinimised() {
    if (IsIconic(hwnd_) == FALSE || icon_ == nullptr) {
        return false;
    }
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd_, &paint);
    SendMessageW(hwnd_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, icon_);
    EndPaint(hwnd_, &paint);
    return true;
}

void Win32DialogWindow::scheduleRefresh() {
    // One refresh per burst of paints, and none for the paints a refresh
    // itself causes: the work done there cannot start a repaint loop.
    if (refreshPending_ || refreshing_) {
        return;
    }
    refreshPending_ = true;
    PostMessageW(hwnd_, kPaintRefreshMessage, 0, 0);
}

LRESULT CALLBACK Win32DialogWindow::paintGroupBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR self) {
    auto* window = reinterpret_cast<Win32DialogWindow*>(self);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(box, &Win32DialogWindow::paintGroupBox, kGroupBoxPainterId);
    }
    if (message != WM_PAINT || window->background_ == nullptr) {
        return DefSubclassProc(box, message, wParam, lParam);
    }
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(box, &paint);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RECT frame{};
    GetClientRect(box, &frame);
    // The frame runs through the caption's middle, as the system draws it.
    frame.top += metrics.tmHeight / 2 - 1;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    wchar_t text[256] = {};
    const int length = GetWindowTextW(box, text, 256);
    if (length > 0) {
        RECT caption{0, 0, 0, 0};
        DrawTextW(dc, text, length, &caption, DT_CALCRECT | DT_SINGLELINE);
        const int indent = metrics.tmAveCharWidth + 2;
        OffsetRect(&caption, indent, 0);
        RECT gap = caption;
        InflateRect(&gap, 2, 0);
        FillRect(dc, &gap, window->background_);
        SetTextColor(dc, window->textColour_);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text, length, &caption, DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
    EndPaint(box, &paint);
    return 0;
}

INT_PTR Win32DialogWindow::colourStatic(HDC dc, HWND control) {
    // Labels and group boxes take the program's colours; a read-only or
    // disabled edit (which asks the same way) keeps the system's.
    if (background_ == nullptr || isClass(control, L"Edit")) {
        return FALSE;
    }
    SetTextColor(dc, textColour_);
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<INT_PTR>(background_);
}

INT_PTR CALLBACK Win32DialogWindow::dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        auto* window = reinterpret_cast<Win32DialogWindow*>(lParam);
        window->hwnd_ = hwnd;
        // The framework sets the focus itself once OnInitDialog has run.
        return FALSE;
    }
    auto* window = reinterpret_cast<Win32DialogWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (window == nullptr) {
        return FALSE;
    }
    return window->handleMessage(message, wParam, lParam);
}

INT_PTR Win32DialogWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const auto from = reinterpret_cast<HWND>(lParam);
            const int code = HIWORD(wParam);
            if (NativeChild* child = from != nullptr ? childOf(from) : nullptr) {
                child->onCommand(code);
                return TRUE;
            }
            // Enter and Escape with no control of that id behind them.
            const int id = LOWORD(wParam);
            if (id == IDOK || id == IDCANCEL) {
                dialog_.handleCommand(id == IDOK ? kIdOk : kIdCancel);
                return TRUE;
            }
            return FALSE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (NativeChild* child = childOf(header->hwndFrom)) {
                child->onNotify(*header);
            }
            SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        case WM_TIMER: dialog_.handleTimer(static_cast<int>(wParam)); return TRUE;
        case WM_CLOSE:
            // The window goes when its dialog's modal run is over, not before.
            dialog_.handleCloseRequest();
            return TRUE;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) < kFirstSystemCommand) {
                // The handler sees the whole command: the low four bits are the
                // system's, and the program masks them off itself.
                dialog_.handleSysCommand(static_cast<int>(wParam));
                return TRUE;
            }
            return FALSE;
        case WM_PAINT:
            if (paintMinimised()) {
                return TRUE;
            }
            if (!refreshing_) {
                scheduleRefresh();
            }
            return FALSE;
        case WM_QUERYDRAGICON: return reinterpret_cast<INT_PTR>(icon_);
        case kPaintRefreshMessage:
            refreshPending_ = false;
            if (!endRequested_ && IsWindowVisible(hwnd_) != FALSE && IsIconic(hwnd_) == FALSE) {
                refreshing_ = true;
                dialog_.handlePaintRefresh();
                refreshing_ = false;
            }
            return TRUE;
        case WM_CTLCOLORDLG: return background_ != nullptr ? reinterpret_cast<INT_PTR>(background_) : FALSE;
        case WM_CTLCOLORSTATIC: return colourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        default: return FALSE;
    }
}

}  // namespace lumiscan::ui::win32
