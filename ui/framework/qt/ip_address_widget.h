// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <array>
#include <cstdint>
#include <optional>

namespace lumiscan::ui::qt {

class IpAddressWidget;

// One of the four fields: digits only, at most 255, and the moves between
// fields that make typing an address fluent.
class OctetField final : public QLineEdit {
public:
    OctetField(IpAddressWidget* owner, int index);

    // Tab order steps over the whole control, so Shift+Tab from any field
    // leaves it backwards; this is that step, taken from field 0.
    bool leaveBackwards();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void typeDigit(QChar digit);

    IpAddressWidget* owner_;
    int index_;
};

class IpAddressWidget final : public QFrame {
public:
    IpAddressWidget(QWidget* parent, bool tabStop);

    OctetField* field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
    std::array<std::optional<std::uint8_t>, 4> values() const;
    void setValues(const std::array<std::uint8_t, 4>& octets);
    void clearAll();

    // Caret into a field with its text selected, at its end, or at its start.
    void enterField(int index);
    void enterFieldAtEnd(int index);
    void enterFieldAtStart(int index);

private:
    std::array<OctetField*, 4> fields_{};
};

}  // namespace lumiscan::ui::qt
