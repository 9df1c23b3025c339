// SPDX-License-Identifier: MIT
#include "ui/framework/system_menu.h"

namespace lumiscan::ui {

void SystemMenu::appendItem(int commandId, std::string_view text, bool enabled) {
    items_.push_back(Item{commandId, std::string(text), enabled});
}

void SystemMenu::appendSeparator() { items_.push_back(Item{0, {}, true}); }

void SystemMenu::clear() { items_.clear(); }

}  // namespace lumiscan::ui
