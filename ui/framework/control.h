// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace lumiscan::ui {

// What every control of a dialog can do. Controls exist while their dialog's
// window does (from just before OnInitDialog until doModal returns) and are
// used on the user-interface thread only; a worker thread gets a
// WorkerProgressBar instead.
class Control {
public:
    virtual ~Control() = default;

    virtual int id() const = 0;

    virtual void enable(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    virtual void show(bool visible) = 0;
    virtual bool isVisible() const = 0;
    virtual void setFocus() = 0;
    virtual bool hasFocus() const = 0;

    // The window text: a button's or label's caption, an edit's content, a
    // drop-down list's selected item, an address control's dotted fields.
    virtual std::string text() const = 0;
    virtual void setText(std::string_view text) = 0;

    // Asks for the control to be drawn again; never runs a paint-time hook.
    virtual void redraw() = 0;
};

}  // namespace lumiscan::ui
