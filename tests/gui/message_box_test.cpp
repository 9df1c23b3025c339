// SPDX-License-Identifier: MIT
// The message boxes the user sees without a seam: the window system's own,
// with the text, caption and icon asked for, over the nearest owner window
// on screen.
#include <gtest/gtest.h>

#include "tests/gui/probe_dialog.h"

namespace lumiscan::ui::testing {
namespace {

TEST(MessageBoxes, WithoutASeamTheUserSeesTheWindowSystemsBox) {
    struct Case {
        const char* text;
        const char* caption;
        MessageBoxIcon icon;
    } cases[] = {
        {"Failed to map drive.", "Error", MessageBoxIcon::Stop},
        {"Gateway address input error!", "Warning", MessageBoxIcon::Exclamation},
        {"DHCP client enabled.", "Confirm", MessageBoxIcon::Information},
        {"Please check hard drives.", "", MessageBoxIcon::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GuiTestEnvironment env;
        env.environment.setModalSeam(nullptr);
        ShownMessageBox shown;
        guiBackend().answerNextMessageBox([&](const ShownMessageBox& box) { shown = box; });
        EXPECT_EQ(env.environment.messageBox(c.text, c.caption, c.icon), kIdOk);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.caption, *c.caption != '\0' ? std::string(c.caption) : env.environment.applicationName());
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.owner, nullptr) << "no dialog is open";
    }
}

TEST(MessageBoxes, SitOverTheNearestOwnerWindowOnScreen) {
    GuiTestEnvironment env;
    ProbeDialog main(env.environment);
    ProbeDialog notYetShown(env.environment);
    WindowId mainWindow = nullptr;
    WindowId boxOwner = nullptr;
    std::string boxText;
    notYetShown.onInit = [&](ProbeDialog& self) {
        env.environment.setModalSeam(nullptr);
        guiBackend().answerNextMessageBox([&](const ShownMessageBox& box) {
            boxOwner = box.owner;
            boxText = box.text;
        });
        self.messageBox("No hard drives were detected.", "", MessageBoxIcon::None);
        self.endDialog(kIdOk);
        return true;
    };
    env.answer(kProbeTemplate, [&](Dialog& open) {
        mainWindow = guiBackend().windowOf(open);
        EXPECT_EQ(notYetShown.doModal(), kIdOk);
        open.endDialog(kIdOk);
    });
    main.doModal();
    EXPECT_EQ(boxText, "No hard drives were detected.");
    EXPECT_EQ(boxOwner, mainWindow);
}

}  // namespace
}  // namespace lumiscan::ui::testing
