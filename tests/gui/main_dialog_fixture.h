// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>

#include "tests/gui/window_test_fixture.h"

namespace lumiscan::ui::testing {

// The main window with one box on the PC's one LAN.
class MainDialogTest : public WindowTest {
protected:
    MainDialogTest() {
        lan = addLocalAddress({198, 18, 1, 2});
        office = &addBox(lan, {198, 18, 1, 20}, "OFFICE-NAS");
    }

    int opened(int templateId) const {
        const auto& all = env.seam.openedDialogs();
        return static_cast<int>(std::count(all.begin(), all.end(), templateId));
    }

    int lan = 0;
    LanBox* office = nullptr;
};

}  // namespace lumiscan::ui::testing
