// SPDX-License-Identifier: MIT
#include "ui/framework/qt/dialog_font.h"

#include <QFontMetrics>

#include "ui/framework/qt/qt_text.h"

namespace lumiscan::ui::qt {

QFont dialogFont(const FontChoice& choice) {
    QFont font(toQString(choice.family));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize((choice.pointSize * 96 + 36) / 72);
    return font;
}

DialogUnits dialogUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    return DialogUnits::fromLetterAdvance(metrics.horizontalAdvance(toQString(kBaseUnitSample)), metrics.height());
}

}  // namespace lumiscan::ui::qt
