// SPDX-License-Identifier: MIT
#include "ui/resources/program_resources.h"

#include "ui/resources/application_icon.h"
#include "ui/resources/dialog_templates.h"
#include "ui/resources/resource_ids.h"

namespace lumiscan::resources {

const ui::DialogTemplate* ProgramResources::findDialogTemplate(int id) const {
    for (const ui::DialogTemplate& dialogTemplate : dialogTemplates()) {
        if (dialogTemplate.id == id) {
            return &dialogTemplate;
        }
    }
    return nullptr;
}

std::optional<std::string_view> ProgramResources::findString(int id) const {
    if (id == kAboutMenuItemString) {
        return std::string_view("About Network Storage Adapter(&A)...");
    }
    return std::nullopt;
}

std::span<const unsigned char> ProgramResources::findIconPng(int id) const {
    if (id == kApplicationIcon) {
        return applicationIconPng();
    }
    return {};
}

}  // namespace lumiscan::resources
