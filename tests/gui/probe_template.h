// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/dialog_template.h"

namespace lumiscan::ui::testing {

// Template 900, made for the framework's tests: one control of every kind,
// the same for the Qt tests and for the Win32 backend's own under Wine, so
// a control the backends treat differently shows on both.
inline constexpr int kProbeTemplate = 900;
inline constexpr int kActButton = 10;
inline constexpr int kProbeList = 20;
inline constexpr int kProbeCombo = 30;
inline constexpr int kProbeAddress = 40;
inline constexpr int kProbeEdit = 50;
inline constexpr int kProbePassword = 51;
inline constexpr int kProbeProgress = 60;
inline constexpr int kProbeLabel = 70;

// The probe template under `id`, for a test that opens a second probe
// dialog over the first.
DialogTemplate probeTemplate(int id = kProbeTemplate);

}  // namespace lumiscan::ui::testing
