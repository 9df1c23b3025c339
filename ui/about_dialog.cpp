#include "ui/about_dialog.h"

#include "resources/resource_ids.h"

namespace lumiscan::ui {

AboutDialog::AboutDialog(DialogEnvironment& environment) : Dialog(environment, resources::kAboutDialog) {}

}  // namespace lumiscan::ui
