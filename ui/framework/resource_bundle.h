// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "ui/framework/dialog_template.h"

namespace lumiscan::ui {

// The user-interface resources of a program: dialog templates, strings and
// icons by id, all of them built into the program.
class ResourceBundle {
public:
    virtual ~ResourceBundle() = default;
    virtual const DialogTemplate* findDialogTemplate(int id) const = 0;
    virtual std::optional<std::string_view> findString(int id) const = 0;
    // PNG bytes of an icon, empty when there is none with that id.
    virtual std::span<const unsigned char> findIconPng(int id) const = 0;
};

}  // namespace lumiscan::ui
