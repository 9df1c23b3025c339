// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "ui/framework/control.h"

namespace lumiscan::ui {

// A drop-down list. A sorted one keeps its items in alphabetical order
// whatever order they are added in (letter case ignored).
class ComboBox : public Control {
public:
    virtual bool isSorted() const = 0;
    // Returns the index the item went to.
    virtual int addItem(std::string_view text) = 0;
    virtual void removeItem(int index) = 0;
    virtual void clear() = 0;
    virtual int count() const = 0;
    virtual std::string itemText(int index) const = 0;
    // Index of the item with exactly this text (letter case ignored), or -1.
    virtual int findExact(std::string_view text) const = 0;

    // -1 when nothing is selected.
    virtual int selectedIndex() const = 0;
    // Programmatic selection (-1 clears it); sends no notification.
    virtual void setSelectedIndex(int index) = 0;

    // The user picks an item: selects it and then the dialog receives
    // ControlEvent::SelectionChanged.
    virtual void chooseItem(int index) = 0;
};

}  // namespace lumiscan::ui
