// SPDX-License-Identifier: MIT
#include "tests/gui/gui_test_environment.h"

#include <gtest/gtest.h>

#include <cctype>

#include "ui/resources/program_colors.h"

namespace lumiscan::ui::testing {

GuiTestResources::GuiTestResources()
    : probe_{
          kProbeTemplate,
          "Probe",
          {"Arial", 8},
          {0, 0, 260, 150},
          DialogStyle::Popup | DialogStyle::Caption | DialogStyle::SystemMenu | DialogStyle::MinimizeBox |
              DialogStyle::ModalFrame,
          {
              {kProbeEdit, ControlClass::Edit, {}, ControlStyle::Border | ControlStyle::TabStop, {8, 8, 80, 14}, {}, 0},
              {kActButton, ControlClass::PushButton, "Act", ControlStyle::TabStop, {100, 8, 50, 14}, {}, 0},
              {kProbeList,
               ControlClass::ListView,
               {},
               ControlStyle::ReportView | ControlStyle::Border | ControlStyle::TabStop,
               {8, 28, 150, 70},
               {},
               0},
              {kProbeCombo,
               ControlClass::ComboBox,
               {},
               ControlStyle::DropDownList | ControlStyle::Sorted | ControlStyle::TabStop,
               {170, 28, 80, 60},
               {"pear", "Apple", "fig"},
               0},
              {kProbeAddress, ControlClass::IpAddress, {}, ControlStyle::TabStop, {8, 104, 100, 13}, {}, 0},
              {kProbeProgress, ControlClass::ProgressBar, {}, ControlStyle::Smooth, {120, 106, 80, 10}, {}, 0},
              {kProbeLabel, ControlClass::Label, "Probe label", ControlStyle::None, {8, 124, 60, 8}, {}, 0},
              {kIdOk,
               ControlClass::PushButton,
               "OK",
               ControlStyle::DefaultButton | ControlStyle::TabStop,
               {200, 130, 50, 14},
               {},
               0},
              {kIdCancel, ControlClass::PushButton, "Cancel", ControlStyle::TabStop, {140, 130, 50, 14}, {}, 0},
          }} {}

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
