// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "ui/framework/dialog_template.h"

namespace lumiscan::resources {

// The dialog templates of the utility, one per dialog resource.
const std::vector<ui::DialogTemplate>& dialogTemplates();

}  // namespace lumiscan::resources
