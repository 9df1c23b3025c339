// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumiscan::ui {

// The window menu of a dialog. Where the window manager owns the title-bar
// menu (Linux), these items make up the dialog's context menu instead: a
// right click on the dialog, Shift+F10 or Alt+Space.
class SystemMenu {
public:
    struct Item {
        int commandId = 0;  // 0 for a separator
        std::string text;   // "&" marks the mnemonic
        bool enabled = true;

        bool isSeparator() const { return commandId == 0; }
    };

    void appendItem(int commandId, std::string_view text, bool enabled = true);
    void appendSeparator();
    void clear();

    const std::vector<Item>& items() const { return items_; }

private:
    std::vector<Item> items_;
};

}  // namespace lumiscan::ui
