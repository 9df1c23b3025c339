// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/dialog.h"

namespace lumiscan::ui {

// The About box (template 100): icon, name and version, closed by OK,
// Escape or the close box. It has nothing of its own beyond its template.
class AboutDialog final : public Dialog {
public:
    explicit AboutDialog(DialogEnvironment& environment);
};

}  // namespace lumiscan::ui
