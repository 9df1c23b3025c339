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

    // The office box clicked and the window active and settled on the first
    // free drive letter, then H: chosen as the user would: the start of each
    // test that the user's choice outlives a redraw.
    ComboBox& chooseDriveLetterH(MainDialog& window) {
        clickDevice(window, "198.18.1.20");
        activate(window);
        runEventsFor(100);
        ComboBox& letters = window.comboBox(resources::kDriveLetterCombo);
        EXPECT_EQ(selectedItemOf(letters), "D:") << "the first free letter";
        letters.chooseItem(letters.findExact("H:"));
        return letters;
    }

    int lan = 0;
    LanBox* office = nullptr;
};

}  // namespace lumiscan::ui::testing
