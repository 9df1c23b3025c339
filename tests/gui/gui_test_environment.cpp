// SPDX-License-Identifier: MIT
#include "tests/gui/gui_test_environment.h"

#include <gtest/gtest.h>

#include <cctype>

#include "ui/resources/program_colors.h"

namespace lumiscan::ui::testing {

GuiTestResources::GuiTestResources() : probe_(probeTemplate()) {}

const DialogTemplate* GuiTestResources::findDialogTemplate(int id) const {
    return id == kProbeTemplate ? &probe_ : program_.findDialogTemplate(id);
}

std::optional<std::string_view> GuiTestResources::findString(int id) const { return program_.findString(id); }

std::span<const unsigned char> GuiTestResources::findIconPng(int id) const { return program_.findIconPng(id); }

GuiTestEnvironment::GuiTestEnvironment(int speedup)
    : ownedWindows(guiBackend().makeWindowSystem()),
      windows(*ownedWindows),
      clock(speedup),
      environment(windows, resources, clock) {
    environment.setDialogColors(resources::kProgramDialogColors);
    environment.setModalSeam(&seam);
    environment.setTimerSpeedup(speedup);
}

void GuiTestEnvironment::answer(int templateId, ScriptedModalSeam::DialogAnswer act) {
    seam.answerDialog(templateId, [act = std::move(act)](Dialog& open) {
        act(open);
        if (::testing::Test::HasFailure() && !open.hasEnded()) {
            open.endDialog(-1);
        }
    });
}

std::string testNameOf(std::string_view description) {
    std::string name(description);
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
}

}  // namespace lumiscan::ui::testing
