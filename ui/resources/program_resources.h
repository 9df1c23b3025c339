// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/resource_bundle.h"

namespace lumiscan::resources {

// The utility's built-in user-interface resources: the dialog templates,
// string 101 and icon 128.
class ProgramResources final : public ui::ResourceBundle {
public:
    const ui::DialogTemplate* findDialogTemplate(int id) const override;
    std::optional<std::string_view> findString(int id) const override;
    std::span<const unsigned char> findIconPng(int id) const override;
};

}  // namespace lumiscan::resources
