// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ui/framework/control.h"

namespace lumiscan::ui {

// Four fields of 0 to 255, each of which may be blank. The user moves to the
// next field by typing a third digit or "." (a "." in a field still empty
// does nothing), back with Backspace in an empty field; a value above 255 is
// not accepted (the field holds 255 instead).
class IpAddressControl : public Control {
public:
    using Fields = std::array<std::optional<std::uint8_t>, 4>;
    using Octets = std::array<std::uint8_t, 4>;

    virtual Fields fields() const = 0;
    virtual void setOctets(const Octets& octets) = 0;
    // All four fields blank.
    virtual void clear() = 0;
    // Puts the caret in field 0 to 3, its text selected.
    virtual void focusField(int index) = 0;

    // True only when all four fields are blank.
    bool isBlank() const;
    // A blank field reads as 0.
    Octets octets() const;
    // The platform's packed form: first octet in the top byte.
    std::uint32_t address() const;
    void setAddress(std::uint32_t firstOctetInTopByte);
};

}  // namespace lumiscan::ui
