// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "ui/framework/combo_box.h"
#include "ui/framework/control.h"
#include "ui/framework/dialog_environment.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/dialog_window.h"
#include "ui/framework/edit.h"
#include "ui/framework/ip_address_control.h"
#include "ui/framework/list_view.h"
#include "ui/framework/message_box_icon.h"
#include "ui/framework/message_map.h"
#include "ui/framework/notification.h"
#include "ui/framework/progress_bar.h"
#include "ui/framework/push_button.h"
#include "ui/framework/standard_ids.h"
#include "ui/framework/static_text.h"
#include "ui/framework/system_menu.h"
#include "ui/framework/worker_progress_bar.h"

namespace lumiscan::ui {

// A modal dialog bound to a template. A dialog class derives from it, finds
// its controls by id, receives control events through its message map and
// overrides the hooks it needs:
//
//   class LoadingDialog : public Dialog {
//   public:
//       explicit LoadingDialog(DialogEnvironment& env) : Dialog(env, 180) {}
//   protected:
//       bool OnInitDialog() override { setTimer(1, std::chrono::milliseconds(2000)); return true; }
//       void OnOK() override {}       // Enter leaves it open
//       void OnCancel() override {}   // so do Escape and Alt+F4
//       void OnTimer(int) override { killTimer(1); /* ...work... */ Dialog::OnCancel(); }
//   };
//
// doModal creates the window and its controls, runs OnInitDialog, shows the
// window and runs a modal loop until endDialog; then the window and its
// controls are gone and doModal returns the result. Dialogs nest: a handler
// may end its own dialog and run further dialogs modally before it returns.
// Everything here is for the user-interface thread.
class Dialog {
public:
    Dialog(DialogEnvironment& environment, int templateId);
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    virtual ~Dialog();

    int doModal();
    // Ends the modal loop with this result once the running handler returns;
    // the window is hidden at once. A dialog ended within OnInitDialog is
    // never shown.
    void endDialog(int result);
    bool isOpen() const { return window_ != nullptr; }
    bool hasEnded() const { return ended_; }
    int result() const { return result_; }

    int templateId() const { return templateId_; }
    const DialogTemplate& dialogTemplate() const { return *template_; }
    DialogEnvironment& environment() { return environment_; }

    // Controls by id while the window is open. The typed lookups throw
    // std::logic_error for an id the template does not have or of another
    // kind: that is a mistake in the dialog, not a state to handle.
    Control* findControl(int controlId);
    Control& control(int controlId);
    PushButton& pushButton(int controlId);
    Edit& edit(int controlId);
    StaticText& staticText(int controlId);
    ListView& listView(int controlId);
    ComboBox& comboBox(int controlId);
    IpAddressControl& ipAddress(int controlId);
    ProgressBar& progressBar(int controlId);

    // The progress bar for a worker thread; see WorkerProgressBar.
    std::shared_ptr<WorkerProgressBar> progressBarForWorker(int controlId);

    // A periodic window timer; OnTimer gets its id. Setting an id again
    // restarts it. Timers go with the window.
    void setTimer(int timerId, std::chrono::milliseconds period);
    void killTimer(int timerId);

    // OK-only message box owned by this dialog; an empty caption shows the
    // application's name.
    int messageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon);

    // Starts a worker thread that nothing waits for. It must reach controls
    // only through progressBarForWorker (or data of its own).
    void startWorkerThread(std::function<void()> body);

    // nullptr unless the template has a system menu. It starts with the
    // framework's own items on every run (Minimize if the dialog can be
    // minimised, Close); OnInitDialog may append.
    SystemMenu* systemMenu();

    void setCaption(std::string_view caption);
    std::string caption() const;
    void setIcon(int iconId);
    void minimize();
    bool isMinimized() const;

    // --- Called by the window backend -------------------------------------
    DialogWindow* window() { return window_.get(); }
    // A control's notification: the message map, else the default handling
    // (buttons kIdOk and kIdCancel run OnOK and OnCancel).
    void handleNotification(Notification& notification);
    // A command without a control: Enter (kIdOk) and Escape (kIdCancel).
    void handleCommand(int commandId);
    void handleCloseRequest();
    void handleTimer(int timerId);
    void handlePaintRefresh();
    void handleSysCommand(int commandId);

protected:
    // Runs after the controls exist and before the window is shown. Return
    // true to have the focus put on the first tab stop.
    virtual bool OnInitDialog();
    // Defaults end the dialog with kIdOk and kIdCancel; override with an
    // empty body to keep the dialog open.
    virtual void OnOK();
    virtual void OnCancel();
    // Title-bar close box, Alt+F4, the menu's Close: by default OnCancel.
    virtual void OnClose();
    virtual void OnTimer(int timerId);
    // Runs when the window system asks the window to be drawn anew (exposed,
    // shown, restored, activated), never for repaints the program causes
    // itself, so the work done here cannot start a repaint loop.
    virtual void OnPaintRefresh();
    // An item of the system menu; the default handles the framework's own
    // (kMinimizeCommand, kCloseCommand) and ignores the rest.
    virtual void OnSysCommand(int commandId);
    virtual const MessageMap& messageMap() const;

private:
    template <class T>
    T& typedControl(int controlId, const char* kind);
    void fillStandardSystemMenu();

    DialogEnvironment& environment_;
    int templateId_;
    const DialogTemplate* template_;
    std::unique_ptr<DialogWindow> window_;
    std::shared_ptr<WorkerProgressBar::Liveness> liveness_;
    SystemMenu systemMenu_;
    bool ended_ = false;
    int result_ = 0;
};

}  // namespace lumiscan::ui
