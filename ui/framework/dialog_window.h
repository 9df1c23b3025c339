// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/framework/pixel_rect.h"

namespace lumiscan::ui {

class Control;

// One live window of a dialog, made by a WindowSystem from the template.
// Only Dialog talks to it.
class DialogWindow {
public:
    virtual ~DialogWindow() = default;

    virtual Control* findControl(int controlId) = 0;

    // Shows and activates the window; with focusFirstTabStop the first
    // enabled tab stop in template order gets the focus.
    virtual void show(bool focusFirstTabStop) = 0;
    // Runs events until endModalLoop is called.
    virtual void runModalLoop() = 0;
    // Hides the window and lets runModalLoop return once the current event
    // has been handled (nested loops started meanwhile run to their end).
    virtual void endModalLoop() = 0;

    // A periodic timer; setting an id again restarts it with the new period.
    virtual void setTimer(int timerId, std::chrono::milliseconds period) = 0;
    virtual void killTimer(int timerId) = 0;

    virtual void setCaption(std::string_view caption) = 0;
    virtual std::string caption() const = 0;
    virtual void setIcon(std::span<const unsigned char> png) = 0;
    virtual void minimize() = 0;
    virtual bool isMinimized() const = 0;
    // Where the template's control at that index lies in the client area,
    // in pixels, as a pointer or a screenshot outside the program sees it;
    // nothing past the template's end or on a backend that cannot tell.
    virtual std::optional<PixelRect> controlRect(std::size_t templateIndex) const {
        (void)templateIndex;
        return std::nullopt;
    }
};

}  // namespace lumiscan::ui
