// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "base/display_text.h"

namespace lumiscan::ui::qt {

// The framework's texts are UTF-8, or bytes a box sent in its own codepage:
// shown as the command line shows them, each byte that is not UTF-8 as its
// Latin-1 character.
inline QString toQString(std::string_view text) {
    const std::string shown = displayText(text);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

inline std::string toStdString(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace lumiscan::ui::qt
