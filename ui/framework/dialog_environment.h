// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "ui/framework/dialog_colors.h"
#include "ui/framework/message_box_icon.h"
#include "ui/framework/modal_seam.h"
#include "ui/framework/resource_bundle.h"
#include "ui/framework/window_system.h"
#include "ui/framework/worker_threads.h"

namespace lumiscan::ui {

class Dialog;

// What every dialog of a program shares: the window system, the resources,
// the clock, the colours, the modal seam and the stack of running modal
// dialogs. The program makes one at start-up and hands it to its dialogs.
class DialogEnvironment {
public:
    DialogEnvironment(WindowSystem& windowSystem, const ResourceBundle& resources, platform::Clock& clock);
    DialogEnvironment(const DialogEnvironment&) = delete;
    DialogEnvironment& operator=(const DialogEnvironment&) = delete;

    WindowSystem& windowSystem() { return windowSystem_; }
    const ResourceBundle& resources() const { return resources_; }
    // For the pauses of worker threads and of handlers.
    platform::Clock& clock() { return clock_; }
    WorkerThreads& workers() { return workers_; }

    // Program-wide colours of every dialog and message box opened from now
    // on; without them the window system's own colours are used.
    void setDialogColors(const DialogColors& colors) { colors_ = colors; }
    const std::optional<DialogColors>& dialogColors() const { return colors_; }

    // The icon of every window that has none of its own.
    void setApplicationIcon(int iconId);

    // nullptr (the default) lets dialogs and message boxes reach the user.
    void setModalSeam(ModalSeam* seam) { seam_ = seam; }
    ModalSeam* modalSeam() const { return seam_; }

    // Window timers fire this many times sooner (tests only).
    void setTimerSpeedup(int speedup) { timerSpeedup_ = speedup < 1 ? 1 : speedup; }
    std::chrono::milliseconds timerPeriod(std::chrono::milliseconds nominal) const;

    // The caption of a message box that has none.
    std::string applicationName() const;

    // A message box with OK only, through the modal seam. An empty caption
    // shows the application's name. Returns the button pressed (kIdOk).
    int messageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon, Dialog* owner = nullptr);

    // The innermost running modal dialog that has not been ended yet: the
    // owner of the next modal dialog. nullptr when none runs.
    Dialog* activeModalDialog() const;

private:
    friend class Dialog;
    void enterModal(Dialog& dialog);
    void leaveModal(Dialog& dialog);

    WindowSystem& windowSystem_;
    const ResourceBundle& resources_;
    platform::Clock& clock_;
    WorkerThreads workers_;
    std::optional<DialogColors> colors_;
    ModalSeam* seam_ = nullptr;
    int timerSpeedup_ = 1;
    std::vector<Dialog*> modalStack_;
};

}  // namespace lumiscan::ui
