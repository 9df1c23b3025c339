// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

#include "ui/framework/dialog_units.h"
#include "ui/framework/font_choice.h"

namespace lumiscan::ui::qt {

// The template's font at the 96 dots per inch its layout was made for: the
// point size becomes a whole pixel height, rounded as the platform does, so
// the base units (and with them every control rectangle) come out the same
// on every screen. "Arial" is found through fontconfig, which gives a
// metric-compatible face where Arial itself is not installed.
QFont dialogFont(const FontChoice& choice);
DialogUnits dialogUnitsOf(const QFont& font);

}  // namespace lumiscan::ui::qt
