// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

#include "ui/framework/dialog_template.h"

namespace lumiscan::ui::win32 {

// The in-memory DLGTEMPLATEEX of a template, for CreateDialogIndirectParamW:
// dialog units and the font go in as they are (DS_SETFONT), so the dialog
// manager lays the controls out exactly as a compiled resource would. The
// window is made hidden; the framework shows it after its initialisation.
// Returned as DWORDs, the alignment the dialog manager needs.
std::vector<std::uint32_t> buildDialogTemplate(const DialogTemplate& dialog);

}  // namespace lumiscan::ui::win32
