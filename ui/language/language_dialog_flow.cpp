#include "ui/language/language_dialog_flow.h"

#include "ui/language/language_dialog.h"

namespace lumiscan {

std::int32_t runLanguageFlow(ui::DialogEnvironment& environment, ui::AppServices& services) {
    LanguageDialog dialog(environment, services);
    dialog.doModal();
    return services.state.languageOutcome;
}

ui::MessageBoxIcon messageBoxIconFor(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Stop:
        return ui::MessageBoxIcon::Stop;
    case MessageIcon::Exclamation:
        return ui::MessageBoxIcon::Exclamation;
    case MessageIcon::Information:
        return ui::MessageBoxIcon::Information;
    case MessageIcon::None:
        break;
    }
    return ui::MessageBoxIcon::None;
}

}  // namespace lumiscan
