// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "ui/framework/eight_bit_texts.h"

namespace lumiscan::ui::qt {

// The framework's texts are UTF-8, or bytes a box sent in its own codepage:
// shown in the codepage chosen for them (useEightBitTexts) when it reads
// them, else as the command line shows them, each byte that is not UTF-8 as
// its Latin-1 character.
QString toQString(std::string_view text);

inline std::string toStdString(const QString& text) { return text.toUtf8().toStdString(); }

// The codepage toQString reads 8-bit texts in from now on, for the whole
// program (its window system sets it, on the UI thread, before any window).
void useEightBitTexts(EightBitTexts texts);

}  // namespace lumiscan::ui::qt
