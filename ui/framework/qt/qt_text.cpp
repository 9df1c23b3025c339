// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_text.h"

#include <utility>

#include "base/display_text.h"

namespace lumiscan::ui::qt {

namespace {

// Read and set on the UI thread only, as every widget's text is.
EightBitTexts& chosenEightBitTexts() {
    static EightBitTexts texts;
    return texts;
}

}  // namespace

QString toQString(std::string_view text) {
    const std::optional<std::string> decoded = chosenEightBitTexts().decoded(text);
    const std::string shown = decoded ? *decoded : displayText(text);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

void useEightBitTexts(EightBitTexts texts) { chosenEightBitTexts() = std::move(texts); }

}  // namespace lumiscan::ui::qt
