// SPDX-License-Identifier: MIT
#pragma once

// What a dialog test does to a window as a user would, and what it reads
// back that the framework's API does not tell, over whichever backend the
// test program is linked with: Qt offscreen (qt_gui_backend.cpp) in the
// Linux build, the native controls under Wine (tests/windows/
// win32_gui_backend.cpp) in the Windows build. The shared tests name no
// backend; each program links one implementation of guiBackend().

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/message_box_icon.h"
#include "ui/framework/window_system.h"

namespace lumiscan::ui {
class Dialog;
}  // namespace lumiscan::ui

namespace lumiscan::ui::testing {

// Keys as the tests press them.
enum class Key { Return, KeypadEnter, Escape, Up, Down, Left, Right, Backspace, End };

// Where on a list a click lands: on a row, or on the empty space below the
// rows (the list must have some).
inline constexpr int kBelowTheRows = -1;

// A window's identity, to compare windows and owners; null for none.
using WindowId = const void*;

// A message box of the window system as the user saw it.
struct ShownMessageBox {
    std::string text;
    std::string caption;
    MessageBoxIcon icon = MessageBoxIcon::None;
    WindowId owner = nullptr;
};

class GuiBackend {
public:
    virtual ~GuiBackend() = default;

    // The backend's window system, as the program makes it.
    virtual std::unique_ptr<WindowSystem> makeWindowSystem() = 0;
    // A call-forwarder of its own to this thread, and its shutting down as
    // when the user interface goes.
    virtual std::shared_ptr<UiThreadInvoker> makeUiThreadInvoker() = 0;
    virtual void shutDown(UiThreadInvoker& invoker) = 0;
    // Which one it is, for the few checks where Windows rightly differs.
    enum class Kind { Qt, Win32 };
    virtual Kind kind() const = 0;

    // Runs the event loop of this thread for about that long; or until
    // `done` says so (checked between events), false if it never did
    // within the limit.
    virtual void runEventsFor(std::chrono::milliseconds period) = 0;
    virtual bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) = 0;

    // Shows and activates the dialog's window and waits until it is the
    // active one, as key presses need.
    virtual void activate(Dialog& dialog) = 0;
    virtual bool isShown(Dialog& dialog) = 0;
    virtual WindowId windowOf(Dialog& dialog) = 0;
    virtual WindowId ownerOf(Dialog& dialog) = 0;

    // Typed characters (UTF-8), one key press each, into the control of
    // that id (given the focus first unless it has it) or, with id 0, into
    // whatever has the focus at each character: limits and change
    // notifications happen as for a user. '\b' is Backspace.
    virtual void typeText(Dialog& dialog, int controlId, std::string_view text) = 0;
    // A key pressed in the control of that id, given the focus first
    // unless it has it; with id 0 on whatever has the focus, and with
    // kWindowItself on the dialog's window as such (no control between).
    virtual void pressKey(Dialog& dialog, int controlId, Key key) = 0;
    // A mouse click on a push button.
    virtual void clickButton(Dialog& dialog, int buttonId) = 0;
    // A mouse click, or a double click, on a row of a list (kBelowTheRows
    // for the empty space), at its second column when it has one.
    virtual void clickListRow(Dialog& dialog, int listId, int row) = 0;
    virtual void doubleClickListRow(Dialog& dialog, int listId, int row) = 0;
    // The window system asks for the whole window to be drawn again, the
    // way the user brings it back after looking elsewhere, and the dialog
    // is active again: on X another window covers it and goes away; on
    // Windows, which redraws an uncovered window from its own surface, it
    // is minimised and restored.
    virtual void exposeAgain(Dialog& dialog) = 0;
    // The close box (or Alt+F4): the window system's request to close.
    virtual void requestClose(Dialog& dialog) = 0;

    // The items of the window's system menu as the user sees them ("---"
    // for a separator; none when the window has no such menu), and the
    // user's choice of one of them, handled once the menu has gone.
    virtual std::vector<std::string> systemMenuItems(Dialog& dialog) = 0;
    virtual void chooseSystemMenuItem(Dialog& dialog, int index) = 0;
    // Whether the window's frame has a close box.
    virtual bool hasCloseBox(Dialog& dialog) = 0;

    // The next message box this thread shows (no seam answering it) is
    // read while it is up, given to `seen` and closed with its OK button.
    virtual void answerNextMessageBox(std::function<void(const ShownMessageBox&)> seen) = 0;

    // The id of the control that has the focus (0: none of the dialog's).
    virtual int focusedControl(Dialog& dialog) = 0;
    // Which field of an address control has the focus, -1 for none.
    virtual int focusedAddressField(Dialog& dialog, int addressId) = 0;
    // A field of an address control as it stands, and whether it is enabled.
    virtual std::string addressFieldText(Dialog& dialog, int addressId, int field) = 0;
    virtual bool addressFieldEnabled(Dialog& dialog, int addressId, int field) = 0;
    // What a list's cell shows the user (UTF-8), not the bytes it was given.
    virtual std::string shownCellText(Dialog& dialog, int listId, int row, int column) = 0;
    // How many of the dialog's window timers are running.
    virtual int runningTimers(Dialog& dialog) = 0;
    // Calls `changed` with value, low and high each time the bar's value
    // changes, for as long as the dialog's window lives.
    virtual void watchProgressBar(Dialog& dialog, int barId,
                                  std::function<void(int value, int low, int high)> changed) = 0;
};

// For pressKey: the dialog's window, not one of its controls.
inline constexpr int kWindowItself = -1;

// The backend this program was linked with.
GuiBackend& guiBackend();

// Shorthands for the tests.
inline void activate(Dialog& dialog) { guiBackend().activate(dialog); }
inline void runEventsFor(int milliseconds) { guiBackend().runEventsFor(std::chrono::milliseconds(milliseconds)); }

}  // namespace lumiscan::ui::testing
