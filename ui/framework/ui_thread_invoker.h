// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace lumiscan::ui {

// Runs a call on the user-interface thread and waits for it, the way a
// worker's request to a control is handled there and nowhere else.
class UiThreadInvoker {
public:
    virtual ~UiThreadInvoker() = default;
    // Returns false when the call did not run because the user interface has
    // shut down; a call from the user-interface thread itself runs at once.
    virtual bool invokeAndWait(std::function<void()> call) = 0;
};

}  // namespace lumiscan::ui
