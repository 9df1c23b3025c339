// SPDX-License-Identifier: MIT
#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ui/framework/dialog_window.h"

namespace lumiscan::ui {
class Dialog;
}  // namespace lumiscan::ui

namespace lumiscan::ui::win32 {

class NativeChild;

// A dialog's window made by the dialog manager from the in-memory template
// (CreateDialogIndirectParamW, hidden until the framework shows it), run by
// the program's own message loop: one loop per modal run, nested as the
// dialogs nest, the owner disabled meanwhile.
class Win32DialogWindow final : public DialogWindow {
public:
    Win32DialogWindow(Dialog& dialog, HWND owner, HICON applicationIcon);
    ~Win32DialogWindow() override;

    Control* findControl(int controlId) override;
    void show(bool focusFirstTabStop) override;
    void runModalLoop() override;
    void endModalLoop() override;
    void setTimer(int timerId, std::chrono::milliseconds period) override;
    void killTimer(int timerId) override;
    void setCaption(std::string_view caption) override;
    std::string caption() const override;
    void setIcon(std::span<const unsigned char> png) override;
    void minimize() override;
    bool isMinimized() const override;

    HWND handle() const { return hwnd_; }
    // The ids of the timers set and not killed: the system cannot be asked.
    const std::set<int>& runningTimers() const { return timers_; }

private:
    static INT_PTR CALLBACK dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void makeControls();
    void addSystemMenuItems();
    void centreOverOwner();
    bool paintMinimised();
    void scheduleRefresh();
    INT_PTR colourStatic(HDC dc, HWND control);
    static LRESULT CALLBACK paintGroupBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR self);
    NativeChild* childOf(HWND hwnd) const;

    Dialog& dialog_;
    HWND owner_;
    HWND hwnd_ = nullptr;
    std::vector<std::uint32_t> template_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::map<int, Control*> byId_;
    std::map<HWND, NativeChild*> byHandle_;
    std::set<int> timers_;
    HICON icon_ = nullptr;
    HICON ownIcon_ = nullptr;
    HBRUSH background_ = nullptr;
    COLORREF textColour_ = 0;
    bool ownerDisabled_ = false;
    bool endRequested_ = false;
    bool refreshPending_ = false;
    bool refreshing_ = false;
};

}  // namespace lumiscan::ui::win32
