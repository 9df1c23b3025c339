// SPDX-License-Identifier: MIT
#include "ui/language/language_dialog_flow.h"

#include "ui/language/language_dialog.h"

namespace lumiscan {

std::int32_t runLanguageFlow(ui::DialogEnvironment& environment, ui::AppServices& services) {
    LanguageDialog dialog(environment, services);
    dialog.doModal();
    return services.window.language.outcome;
}

}  // namespace lumiscan
