// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "base/user_message.h"
#include "ui/common/app_services.h"
#include "ui/framework/dialog_environment.h"
#include "ui/framework/message_box_icon.h"

namespace lumiscan {

// The Language button's whole flow: a LanguageDialog run modally over the
// current top dialog, with the install and the restart wait (or a new
// LanguageDialog after a failed copy) inside its OK. Returns
// window.language.outcome once every dialog of the flow has returned: 0 after
// the restart wait, -1 when no install was made.
std::int32_t runLanguageFlow(ui::DialogEnvironment& environment, ui::AppServices& services);

}  // namespace lumiscan
