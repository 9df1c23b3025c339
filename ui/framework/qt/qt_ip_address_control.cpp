// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_ip_address_control.h"

#include <QStringList>

#include "ui/framework/qt/qt_text.h"

namespace lumiscan::ui::qt {

QtIpAddressControl::QtIpAddressControl(Dialog& dialog, int id, IpAddressWidget* widget)
    : QtControl(dialog, id, widget), widget_(widget) {}

std::string QtIpAddressControl::text() const {
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        parts << widget_->field(i)->text();
    }
    return toStdString(parts.join(QLatin1Char('.')));
}

void QtIpAddressControl::setText(std::string_view text) {
    const QStringList parts = toQString(text).split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        const QString part = i < parts.size() ? parts[i].trimmed() : QString();
        bool isNumber = false;
        const int value = part.toInt(&isNumber);
        widget_->field(i)->setText(isNumber ? QString::number(std::min(std::max(value, 0), 255)) : QString());
    }
}

IpAddressControl::Fields QtIpAddressControl::fields() const { return widget_->values(); }

void QtIpAddressControl::setOctets(const Octets& octets) { widget_->setValues(octets); }

void QtIpAddressControl::clear() { widget_->clearAll(); }

void QtIpAddressControl::focusField(int index) {
    if (index >= 0 && index < 4) {
        widget_->enterField(index);
    }
}

}  // namespace lumiscan::ui::qt
