// SPDX-License-Identifier: MIT
#include "tests/gui/probe_template.h"

#include "ui/framework/standard_ids.h"

namespace lumiscan::ui::testing {

DialogTemplate probeTemplate(int id) {
    // The list is single-selection, as every list of the program is.
    return {
        id,
        "Probe",
        {"Arial", 8},
        {0, 0, 260, 150},
        DialogStyle::Popup | DialogStyle::Caption | DialogStyle::SystemMenu | DialogStyle::MinimizeBox |
            DialogStyle::ModalFrame,
        {
            {kProbeEdit, ControlClass::Edit, {}, ControlStyle::Border | ControlStyle::TabStop, {8, 8, 80, 14}, {}, 0},
            {kActButton, ControlClass::PushButton, "Act", ControlStyle::TabStop, {100, 8, 50, 14}, {}, 0},
            {kProbePassword,
             ControlClass::Edit,
             {},
             ControlStyle::Border | ControlStyle::Password | ControlStyle::TabStop,
             {160, 8, 60, 14},
             {},
             0},
            {kProbeList,
             ControlClass::ListView,
             {},
             ControlStyle::ReportView | ControlStyle::Border | ControlStyle::SingleSelection | ControlStyle::TabStop,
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
        }};
}

}  // namespace lumiscan::ui::testing
