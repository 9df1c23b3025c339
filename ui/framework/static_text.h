// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/control.h"

namespace lumiscan::ui {

// Labels, group boxes and icons; all they have is what Control has.
class StaticText : public Control {};

}  // namespace lumiscan::ui
