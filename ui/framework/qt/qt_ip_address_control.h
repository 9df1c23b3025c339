// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/ip_address_control.h"
#include "ui/framework/qt/ip_address_widget.h"
#include "ui/framework/qt/qt_control.h"

namespace lumiscan::ui::qt {

class QtIpAddressControl final : public QtControl<IpAddressControl> {
public:
    QtIpAddressControl(Dialog& dialog, int id, IpAddressWidget* widget);

    std::string text() const override;
    void setText(std::string_view text) override;
    Fields fields() const override;
    void setOctets(const Octets& octets) override;
    void clear() override;
    void focusField(int index) override;

protected:
    QWidget* focusTarget() const override { return widget_->field(0); }

private:
    IpAddressWidget* widget_;
};

}  // namespace lumiscan::ui::qt
