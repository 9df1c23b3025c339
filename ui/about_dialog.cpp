// SPDX-License-Identifier: MIT
#include "ui/about_dialog.h"

#include "ui/resources/resource_ids.h"

namespace lumiscan::ui {

AboutDialog::AboutDialog(DialogEnvironment& environment) : Dialog(environment, resources::kAboutDialog) {}

}  // namespace lumiscan::ui
