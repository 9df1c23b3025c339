// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tests/gui/gui_backend.h"
#include "tests/gui/probe_template.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_environment.h"
#include "ui/framework/paced_clock.h"
#include "ui/framework/scripted_modal_seam.h"
#include "ui/resources/program_resources.h"

namespace lumiscan::ui::testing {

// The program's own resources plus the probe template.
class GuiTestResources final : public ResourceBundle {
public:
    GuiTestResources();
    const DialogTemplate* findDialogTemplate(int id) const override;
    std::optional<std::string_view> findString(int id) const override;
    std::span<const unsigned char> findIconPng(int id) const override;

private:
    resources::ProgramResources program_;
    DialogTemplate probe_;
};

// The backend's window system, resources, a paced clock and a scripted
// seam, wired up the way the program wires its own, with the program's
// colours.
struct GuiTestEnvironment {
    explicit GuiTestEnvironment(int speedup = 1);

    // Queues a seam answer that, should a check in it fail, still ends the
    // dialog, so a failing test reports instead of waiting on its window.
    void answer(int templateId, ScriptedModalSeam::DialogAnswer act);

    std::unique_ptr<WindowSystem> ownedWindows;
    WindowSystem& windows;
    GuiTestResources resources;
    PacedClock clock;
    ScriptedModalSeam seam;
    DialogEnvironment environment;
};

// A table row's description as a test name.
std::string testNameOf(std::string_view description);

}  // namespace lumiscan::ui::testing
