// SPDX-License-Identifier: MIT
// The test driver over the Win32 backend: the messages the system itself
// would deliver for a user's keys and clicks, through the dialog manager
// (IsDialogMessage, as the backend's modal loop does) to the focused
// control, and a PeekMessage loop for the events in between. Run under
// Wine with an X server (run-wine-gui-tests).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/gui/gui_backend.h"
#include "tests/windows/win32_list_cell.h"
#include "tests/windows/win32_mouse.h"
#include "ui/framework/dialog.h"
#include "ui/framework/win32/win32_dialog_window.h"
#include "ui/framework/win32/win32_text.h"
#include "ui/framework/win32/win32_ui_thread_invoker.h"
#include "ui/framework/win32/win32_window_system.h"

namespace lumiscan::ui::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Texts longer than 255 characters are cut, as the buffer's last place holds the terminator. A
// window without text gives an empty string.
std::string windowText(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return win32::narrow(text);
}

// The cast yields null both for a dialog that has no window now and for one whose window is of
// another kind, so either case ends in the logic_error and callers can use the reference
// unchecked.
win32::Win32DialogWindow& nativeWindow(Dialog& dialog) {
    auto* window = dynamic_cast<win32::Win32DialogWindow*>(dialog.window());
    if (window == nullptr) {
        throw std::logic_error("dialog " + std::to_string(dialog.templateId()) + " has no Win32 window");
    }
    return *window;
}

HWND handleOf(Dialog& dialog) { return nativeWindow(dialog).handle(); }

// GetDlgItem finds direct children of the dialog only. Windows nested inside a control, such as
// the edits of an address control, need addressFields instead.
HWND itemOf(Dialog& dialog, int controlId) {
    HWND item = GetDlgItem(handleOf(dialog), controlId);
    if (item == nullptr) {
        throw std::logic_error("no window for control " + std::to_string(controlId));
    }
    return item;
}

// #32770 is the system's class for dialogs, message boxes included. A class name too long for the
// buffer is cut to 15 characters and still cannot equal these six.
bool isDialogClass(HWND hwnd) {
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    return CompareStringOrdinal(name, -1, L"#32770", -1, FALSE) == CSTR_EQUAL;
}

// One message as the program's loop handles it: keys and characters go
// through the dialog manager of the window they belong to.
void deliver(MSG message) {
    // Thread messages have no window: the timer that answerNextMessageBox starts arrives this way
    // and must reach DispatchMessageW, which calls its callback. For the rest, GA_ROOT climbs from
    // a nested edit to the top-level dialog.
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // A nonzero result means the dialog manager has already translated and dispatched the message.
    // Going on to DispatchMessageW would handle it a second time.
    if (root != nullptr && isDialogClass(root) && IsDialogMessageW(root, &message) != FALSE) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// Every message waiting now, and those their handling posts; with
// keysOnly the characters a key's translation posted and nothing else, so
// that no timer can fire between a test's key presses.
void deliverQueued(bool keysOnly = false) {
    MSG message{};
    // A range of 0 to 0 means no filter. WM_QUIT is returned whatever the range, so the check
    // below is needed with keysOnly as well.
    while (PeekMessageW(&message, nullptr, keysOnly ? WM_KEYFIRST : 0, keysOnly ? WM_KEYLAST : 0, PM_REMOVE) != FALSE) {
        if (message.message == WM_QUIT) {
            // The quit request belongs to an outer loop, so it is posted again for that loop to
            // find. The return must follow at once, or this loop would keep fetching its own
            // repost.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        deliver(message);
    }
}

void waitForEvents(Clock::duration left) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    // The wait is clamped to 0 to 10 ms: 250 ms left waits at most 10, and a deadline already
    // passed waits 0. MWMO_INPUTAVAILABLE makes the call return for messages that were seen
    // earlier but are still queued, which would otherwise not end the wait.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::clamp<long long>(ms, 0, 10)), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}

// A key as the keyboard driver reports it: the scan code in bits 16-23,
// the extended-key bit for the keypad's Enter and the arrows of their own
// block, and on release the previous-state and transition bits.
struct KeyStroke {
    // The virtual key alone cannot tell the two Enter keys apart: both are VK_RETURN, and only the
    // extended flag separates them.
    UINT virtualKey;
    bool extended;
};

KeyStroke strokeOf(Key key) {
    switch (key) {
        case Key::Return: return {VK_RETURN, false};
        case Key::KeypadEnter: return {VK_RETURN, true};
        case Key::Escape: return {VK_ESCAPE, false};
        case Key::Up: return {VK_UP, true};
        case Key::Down: return {VK_DOWN, true};
        case Key::Left: return {VK_LEFT, true};
        case Key::Right: return {VK_RIGHT, true};
        case Key::Backspace: return {VK_BACK, false};
        case Key::End: return {VK_END, true};
    }
    return {0, false};
}

// The low word is the repeat count, here 1. With scan code 0x1C, pressing the main Enter gives
// 0x001C0001, pressing the keypad's gives 0x011C0001, and releasing the keypad's sets the top two
// bits as well, giving 0xC11C0001.
LPARAM keyData(const KeyStroke& stroke, bool release) {
    const UINT scan = MapVirtualKeyW(stroke.virtualKey, MAPVK_VK_TO_VSC);
    LPARAM data = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
    if (stroke.extended) {
        data |= LPARAM{1} << 24;
    }
    if (release) {
        data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    }
    return data;
}

void strike(HWND target, const KeyStroke& stroke) {
    deliver(MSG{target, WM_KEYDOWN, stroke.virtualKey, keyData(stroke, false), GetTickCount(), {}});
    deliverQueued(true);
    // The dialog manager may have ended the dialog and moved the focus.
    deliver(MSG{GetFocus() != nullptr ? GetFocus() : target,
                WM_KEYUP,
                stroke.virtualKey,
                keyData(stroke, true),
                GetTickCount(),
                {}});
    deliverQueued(true);
}

// GetFocus knows only the calling thread's windows, so it is null too while a window of another
// thread or program has the keyboard. The throw keeps keystrokes from going to no window.
HWND focusedOrThrow() {
    HWND focused = GetFocus();
    if (focused == nullptr) {
        throw std::logic_error("no window has the focus");
    }
    return focused;
}

// SysIPAddress32's four edits all carry id 1: they are told apart by their
// position, first field leftmost.
std::array<HWND, 4> addressFields(Dialog& dialog, int addressId) {
    std::vector<HWND> edits;
    for (HWND child = GetWindow(itemOf(dialog, addressId), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        edits.push_back(child);
    }
    // This check is what makes the four fixed indexes in the return statement valid.
    if (edits.size() != 4) {
        throw std::logic_error("the address control has " + std::to_string(edits.size()) + " fields");
    }
    // The children come in z-order, which need not be the order on screen, so the left edges in
    // screen coordinates decide. The callers rely on index 0 being the leftmost field.
    std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) {
        RECT ra{};
        RECT rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return {edits[0], edits[1], edits[2], edits[3]};
}

POINT pointOnRow(HWND list, int row) {
    RECT client{};
    GetClientRect(list, &client);
    if (row == kBelowTheRows) {
        const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        RECT last{};
        last.left = LVIR_BOUNDS;
        if (rows > 0 &&
            SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(rows - 1), reinterpret_cast<LPARAM>(&last)) !=
                FALSE &&
            last.bottom >= client.bottom - 4) {
            throw std::logic_error("the list has no empty space below its rows");
        }
        return {10, client.bottom - 4};
    }
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = header != nullptr ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    RECT cell{};
    cell.top = columns > 1 ? 1 : 0;
    cell.left = LVIR_BOUNDS;
    if (SendMessageW(list, columns > 1 ? LVM_GETSUBITEMRECT : LVM_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&cell)) == FALSE) {
        throw std::logic_error("the list has no row " + std::to_string(row));
    }
    return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

// Watches a progress bar from inside: after each message that may move it,
// its value and range as the control itself reports them.
struct BarWatch {
    // Called with the value, the lower limit and the upper limit, in that order.
    std::function<void(int, int, int)> changed;
    // The value last reported. watchProgressBar replaces the -1 with the bar's position before the
    // first message is watched.
    int last = -1;
};

LRESULT CALLBACK watchBar(HWND bar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
    auto* watch = reinterpret_cast<BarWatch*>(data);
    const LRESULT result = DefSubclassProc(bar, message, wParam, lParam);
    switch (message) {
        case PBM_SETPOS:
        case PBM_DELTAPOS:
        case PBM_STEPIT:
        case PBM_SETRANGE:
        case PBM_SETRANGE32: {
            const int value = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
            if (value != watch->last) {
                watch->last = value;
                PBRANGE range{};
                SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
                watch->changed(value, range.iLow, range.iHigh);
            }
            break;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(bar, &watchBar, id);
            delete watch;
            break;
        default: break;
    }
    return result;
}

// The message box a test waits for: a dialog-class window of this thread
// that was not there when the wait began.
struct MessageBoxWait {
    // The dialogs that existed when the wait began, hidden ones included, so that one of them
    // shown later is not taken for the message box.
    std::vector<HWND> before;
    std::function<void(const ShownMessageBox&)> seen;
    UINT_PTR timer = 0;
};
// A thread timer's callback gets no pointer of its own, so the wait is handed over here. Null
// means that no wait is pending; lookForMessageBox frees the object once the box is found.
thread_local MessageBoxWait* messageBoxWait = nullptr;

// Returning TRUE keeps the enumeration going; FALSE would stop it at the first window.
BOOL CALLBACK collectDialogs(HWND window, LPARAM list) {
    if (isDialogClass(window)) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    }
    return TRUE;
}

std::vector<HWND> dialogsOfThisThread() {
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), &collectDialogs, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The system's icons are shared, so LoadIconW gives the same handle each time and comparing
// handles identifies the icon. A box with no icon, or with one not in the table, gives None.
MessageBoxIcon iconShownBy(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
            continue;
        }
        const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        const std::pair<LPCWSTR, MessageBoxIcon> shared[] = {{IDI_HAND, MessageBoxIcon::Stop},
                                                             {IDI_EXCLAMATION, MessageBoxIcon::Exclamation},
                                                             {IDI_ASTERISK, MessageBoxIcon::Information},
                                                             {IDI_QUESTION, MessageBoxIcon::Question}};
        for (const auto& [name, kind] : shared) {
            // The null check keeps a control without an icon from matching a LoadIconW that
            // failed.
            if (icon != nullptr && icon == LoadIconW(nullptr, name)) {
                return kind;
            }
        }
    }
    return MessageBoxIcon::None;
}

// The box's text is its one static control that is not an icon.
std::string textShownBy(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        // Window class names are not case-sensitive, hence the comparison that ignores case.
        if (CompareStringOrdinal(name, -1, L"Static", -1, TRUE) == CSTR_EQUAL &&
            (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
            return windowText(child);
        }
    }
    return {};
}

// Runs in the box's own loop, as a thread timer.
void CALLBACK lookForMessageBox(HWND, UINT, UINT_PTR, DWORD) {
    MessageBoxWait* wait = messageBoxWait;
    if (wait == nullptr) {
        return;
    }
    for (HWND window : dialogsOfThisThread()) {
        // A box that is created but not yet visible is passed over, and the repeating timer looks
        // again at its next tick.
        if (IsWindowVisible(window) == FALSE ||
            std::find(wait->before.begin(), wait->before.end(), window) != wait->before.end()) {
            continue;
        }
        // The timer and the pointer are cleared before seen runs, so that seen may itself call
        // answerNextMessageBox for a following box.
        KillTimer(nullptr, wait->timer);
        messageBoxWait = nullptr;
        const ShownMessageBox shown{textShownBy(window), windowText(window), iconShownBy(window),
                                    GetWindow(window, GW_OWNER)};
        // Posted, not sent: the box's loop gets to it after this callback returns, so the box is
        // still open while seen runs, unless seen handles messages itself.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        wait->seen(shown);
        delete wait;
        return;
    }
}

// A window without WS_SYSMENU has neither the menu nor the close box.
HMENU systemMenuOf(Dialog& dialog) {
    // With FALSE, GetSystemMenu returns the window's own copy of the menu, which belongs to the
    // window and must not be destroyed by the caller.
    HWND window = handleOf(dialog);
    return (GetWindowLongW(window, GWL_STYLE) & WS_SYSMENU) != 0 ? GetSystemMenu(window, FALSE) : nullptr;
}

class Win32GuiBackend final : public GuiBackend {
public:
    std::unique_ptr<WindowSystem> makeWindowSystem() override { return std::make_unique<win32::Win32WindowSystem>(); }

    std::shared_ptr<UiThreadInvoker> makeUiThreadInvoker() override {
        return std::make_shared<win32::Win32UiThreadInvoker>();
    }
    // The cast to a reference throws std::bad_cast if the invoker is not a Win32 one.
    void shutDown(UiThreadInvoker& invoker) override { dynamic_cast<win32::Win32UiThreadInvoker&>(invoker).shutDown(); }
    Kind kind() const override { return Kind::Win32; }

    // The queue is drained once more after the deadline, so even a period of zero handles what is
    // waiting.
    void runEventsFor(std::chrono::milliseconds period) override {
        const auto until = Clock::now() + period;
        for (auto now = Clock::now(); now < until; now = Clock::now()) {
            deliverQueued();
            waitForEvents(until - now);
        }
        deliverQueued();
    }

    // The condition is tested before the clock and before any message is handled: if it already
    // holds, the result is true even with a limit of zero, and events of the last round still
    // count.
    bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) override {
        const auto until = Clock::now() + limit;
        while (!done()) {
            const auto now = Clock::now();
            if (now >= until) {
                return false;
            }
            deliverQueued();
            // The short wait has done() asked again about every millisecond, even when the change
            // it looks for comes without a message.
            waitForEvents(std::chrono::milliseconds(1));
        }
        return true;
    }

    void activate(Dialog& dialog) override {
        HWND window = handleOf(dialog);
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        SetActiveWindow(window);
        // Activation may be completed only by messages still to come, so they are handled until
        // the window is the active one.
        if (!runEventsUntil([window] { return GetActiveWindow() == window; }, std::chrono::seconds(5))) {
            throw std::runtime_error("the dialog's window did not become active");
        }
    }

    bool isShown(Dialog& dialog) override { return IsWindowVisible(handleOf(dialog)) != FALSE; }
    WindowId windowOf(Dialog& dialog) override { return handleOf(dialog); }
    WindowId ownerOf(Dialog& dialog) override { return GetWindow(handleOf(dialog), GW_OWNER); }

    // Each character as the keyboard's translation gives it: WM_CHAR to
    // the focused window, through the dialog manager. Backspace is the key.
    void typeText(Dialog& dialog, int controlId, std::string_view text) override {
        if (controlId != 0 && !dialog.control(controlId).hasFocus()) {
            // The dialog manager selects an edit's text as it gives it the
            // focus, as a Tab would: only when the focus is elsewhere.
            dialog.control(controlId).setFocus();
        }
        for (const wchar_t ch : win32::widen(text)) {
            if (ch == L'\b') {
                strike(focusedOrThrow(), strokeOf(Key::Backspace));
                continue;
            }
            deliver(MSG{focusedOrThrow(), WM_CHAR, ch, 1, GetTickCount(), {}});
        }
    }

    void pressKey(Dialog& dialog, int controlId, Key key) override {
        HWND target = nullptr;
        // Here the key goes to the dialog's own window and the focus is left alone.
        if (controlId == kWindowItself) {
            target = handleOf(dialog);
        } else {
            if (controlId != 0 && !dialog.control(controlId).hasFocus()) {
                dialog.control(controlId).setFocus();
            }
            // The target is the window that really has the focus, which may be a child of the
            // control, such as one edit of an address control.
            target = focusedOrThrow();
        }
        strike(target, strokeOf(key));
    }

    void clickButton(Dialog& dialog, int buttonId) override {
        HWND button = itemOf(dialog, buttonId);
        RECT client{};
        GetClientRect(button, &client);
        // A client rectangle starts at 0, 0, so half of right and bottom is the centre: a button
        // of 75 by 23 is clicked at (37, 11).
        mouseClick(button, {client.right / 2, client.bottom / 2}, false);
    }

    void clickListRow(Dialog& dialog, int listId, int row) override {
        HWND list = itemOf(dialog, listId);
        mouseClick(list, pointOnRow(list, row), false);
    }

    void doubleClickListRow(Dialog& dialog, int listId, int row) override {
        HWND list = itemOf(dialog, listId);
        mouseClick(list, pointOnRow(list, row), true);
    }

    // Windows redraws an uncovered window from its own surface without
    // asking the program; a window brought back from the task bar it asks.
    void exposeAgain(Dialog& dialog) override {
        HWND window = handleOf(dialog);
        ShowWindow(window, SW_MINIMIZE);
        // Gives the minimizing time to take effect before the window is restored.
        runEventsFor(std::chrono::milliseconds(30));
        ShowWindow(window, SW_RESTORE);
        activate(dialog);
    }

    // What the close box and Alt+F4 send; the default handling makes it
    // WM_CLOSE.
    void requestClose(Dialog& dialog) override { SendMessageW(handleOf(dialog), WM_SYSCOMMAND, SC_CLOSE, 0); }

    std::vector<std::string> systemMenuItems(Dialog& dialog) override {
        std::vector<std::string> texts;
        HMENU menu = systemMenuOf(dialog);
        const int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
        for (int position = 0; position < count; ++position) {
            MENUITEMINFOW item{};
            item.cbSize = sizeof(item);
            item.fMask = MIIM_FTYPE;
            GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item);
            if ((item.fType & MFT_SEPARATOR) != 0) {
                // Separators keep their place in the list, so an index into it is the position
                // chooseSystemMenuItem expects: in Move, ---, Close the last item is index 2.
                texts.emplace_back("---");
                continue;
            }
            wchar_t text[128] = {};
            GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
            texts.push_back(win32::narrow(text));
        }
        return texts;
    }

    // The menu's loop posts the chosen item's command once it has closed.
    void chooseSystemMenuItem(Dialog& dialog, int index) override {
        HMENU menu = systemMenuOf(dialog);
        if (menu == nullptr) {
            throw std::logic_error("the dialog has no system menu");
        }
        // GetMenuItemID turns the position into the command's id. Draining the queue has the
        // command handled before this returns.
        PostMessageW(handleOf(dialog), WM_SYSCOMMAND, GetMenuItemID(menu, index), 0);
        deliverQueued();
    }

    bool hasCloseBox(Dialog& dialog) override {
        return (GetWindowLongW(handleOf(dialog), GWL_STYLE) & WS_SYSMENU) != 0;
    }

    // Call this before the action that opens the box, since a modal box does not return until it
    // is answered. One wait can be pending at a time on a thread.
    void answerNextMessageBox(std::function<void(const ShownMessageBox&)> seen) override {
        if (messageBoxWait != nullptr) {
            throw std::logic_error("a message box is waited for already");
        }
        messageBoxWait = new MessageBoxWait{dialogsOfThisThread(), std::move(seen), 0};
        // With no window given, the system picks the timer's id, which KillTimer needs later.
        // Whichever loop dispatches this thread's messages runs the callback, the box's own loop
        // included.
        messageBoxWait->timer = SetTimer(nullptr, 0, 10, &lookForMessageBox);
    }

    // Climbs from the focused window to the direct child of the dialog, so the focus in an address
    // field reports the address control's id. The result is 0 when the focus is on the dialog
    // itself or outside it.
    int focusedControl(Dialog& dialog) override {
        HWND window = handleOf(dialog);
        for (HWND focused = GetFocus(); focused != nullptr; focused = GetParent(focused)) {
            if (GetParent(focused) == window) {
                return GetDlgCtrlID(focused);
            }
        }
        return 0;
    }

    // Fields count from 0 at the left, so the third one gives 2; -1 means that none of them has
    // the focus.
    int focusedAddressField(Dialog& dialog, int addressId) override {
        const auto fields = addressFields(dialog, addressId);
        const auto found = std::find(fields.begin(), fields.end(), GetFocus());
        return found != fields.end() ? static_cast<int>(found - fields.begin()) : -1;
    }

    std::string addressFieldText(Dialog& dialog, int addressId, int field) override {
        // at() throws for a field outside 0 to 3; a negative one turns into a huge index and
        // throws too.
        return windowText(addressFields(dialog, addressId).at(static_cast<std::size_t>(field)));
    }

    bool addressFieldEnabled(Dialog& dialog, int addressId, int field) override {
        return IsWindowEnabled(addressFields(dialog, addressId).at(static_cast<std::size_t>(field))) != FALSE;
    }

    std::string shownCellText(Dialog& dialog, int listId, int row, int column) override {
        return win32::narrow(nativeCellText(itemOf(dialog, listId), row, column));
    }

    int runningTimers(Dialog& dialog) override { return static_cast<int>(nativeWindow(dialog).runningTimers().size()); }

    void watchProgressBar(Dialog& dialog, int barId, std::function<void(int, int, int)> changed) override {
        auto* watch = new BarWatch{std::move(changed)};
        // Starting from the present position means that only later changes are reported.
        watch->last = static_cast<int>(SendMessageW(itemOf(dialog, barId), PBM_GETPOS, 0, 0));
        // From here on the subclass owns watch, and watchBar frees it when the bar is destroyed.
        // If the call fails, nobody else would, so it is deleted before the throw.
        if (SetWindowSubclass(itemOf(dialog, barId), &watchBar, 1, reinterpret_cast<DWORD_PTR>(watch)) == FALSE) {
            delete watch;
            throw std::runtime_error("the progress bar could not be watched");
        }
    }
};

}  // namespace

GuiBackend& guiBackend() {
    // Built at the first call and shared by all later ones.
    static Win32GuiBackend backend;
    return backend;
}

}  // namespace lumiscan::ui::testing
