// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/control.h"

namespace lumiscan::ui {

class Edit : public Control {
public:
    // Limits what the user can type, in bytes of the UTF-8 text (the unit
    // of text() and of what goes to a box); setText is not cut, as on the
    // platform, so a caller's own length check still has something to refuse.
    virtual void setLimitText(int maxBytes) = 0;
    virtual int limitText() const = 0;
    virtual bool isPassword() const = 0;
};

}  // namespace lumiscan::ui
