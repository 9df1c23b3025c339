// SPDX-License-Identifier: MIT
#pragma once

#include "ui/framework/control.h"

namespace lumiscan::ui {

// Setting a range puts the position inside it (so a fresh bar stands at
// the bottom of its range); a step past the top starts over from the bottom.
class ProgressBar : public Control {
public:
    virtual void setRange(int low, int high) = 0;
    virtual int rangeLow() const = 0;
    virtual int rangeHigh() const = 0;
    virtual void setStep(int step) = 0;
    virtual void stepIt() = 0;
    virtual void setPosition(int position) = 0;
    virtual int position() const = 0;
};

}  // namespace lumiscan::ui
