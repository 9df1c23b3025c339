// SPDX-License-Identifier: MIT
// Modal runs: results, dialogs ended before they are shown, nesting.
#include <gtest/gtest.h>

#include "tests/gui/probe_dialog.h"

namespace lumiscan::ui::testing {
namespace {

TEST(ModalRun, ReturnsTheResultTheDialogEndedWith) {
    GuiTestEnvironment env;
    for (int result : {kIdOk, kIdCancel, 42}) {
        ProbeDialog dialog(env.environment);
        env.answer(kProbeTemplate, [result](Dialog& open) { open.endDialog(result); });
        EXPECT_EQ(dialog.doModal(), result);
        EXPECT_FALSE(dialog.isOpen());
    }
    // The same object can run again, with fresh controls.
    ProbeDialog again(env.environment);
    env.answer(kProbeTemplate, ScriptedModalSeam::pressButton(kIdOk));
    env.answer(kProbeTemplate, ScriptedModalSeam::pressButton(kIdCancel));
    EXPECT_EQ(again.doModal(), kIdOk);
    EXPECT_EQ(again.doModal(), kIdCancel);
}

TEST(ModalRun, ADialogEndedInItsInitialisationIsNeverShown) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    bool shownDuringInit = true;
    dialog.onInit = [&](ProbeDialog& self) {
        shownDuringInit = guiBackend().isShown(self);
        self.messageBox("Multi-language options are not supported on this device.", "", MessageBoxIcon::None);
        self.endDialog(kIdOk);
        return true;
    };
    EXPECT_EQ(dialog.doModal(), kIdOk);
    EXPECT_FALSE(shownDuringInit);
    EXPECT_TRUE(env.seam.openedDialogs().empty()) << "it never reached its modal loop";
    EXPECT_EQ(dialog.paintRefreshes, 0);
    ASSERT_EQ(env.seam.messageBoxes().size(), 1u);
    EXPECT_EQ(env.seam.messageBoxes()[0].ownerTemplateId, kProbeTemplate);
}

// The language flow in miniature: the outer dialog's OK handler ends it,
// runs a second dialog modally and then a third, all before it returns.
TEST(ModalRun, DialogsNestInsideAHandlerOfAnEndedDialog) {
    GuiTestEnvironment env;
    std::vector<std::string> trail;

    ProbeDialog main(env.environment);
    ProbeDialog chooser(env.environment);
    ProbeDialog loading(env.environment);
    ProbeDialog chooserAgain(env.environment);

    main.onAct = [&](ProbeDialog&) { trail.push_back("chooser returned " + std::to_string(chooser.doModal())); };
    chooser.onOk = [&](ProbeDialog& self) {
        self.defaultOk();
        trail.push_back("loading returned " + std::to_string(loading.doModal()));
        trail.push_back("chooser again returned " + std::to_string(chooserAgain.doModal()));
    };

    WindowId mainWindow = nullptr;
    env.answer(kProbeTemplate, [&](Dialog& open) {  // main
        mainWindow = guiBackend().windowOf(open);
        open.pushButton(kActButton).click();
        trail.push_back("main continues");
        open.endDialog(kIdOk);
    });
    env.answer(kProbeTemplate, [&](Dialog& open) {  // chooser
        EXPECT_EQ(guiBackend().ownerOf(open), mainWindow);
        open.pushButton(kIdOk).click();
    });
    env.answer(kProbeTemplate, [&](Dialog& open) {  // loading
        EXPECT_FALSE(guiBackend().isShown(chooser)) << "an ended dialog is hidden at once";
        // Owned by the main window, the innermost dialog still running.
        EXPECT_EQ(guiBackend().ownerOf(open), mainWindow);
        EXPECT_EQ(env.environment.activeModalDialog(), &open);
        open.endDialog(kIdCancel);
    });
    env.answer(kProbeTemplate, [&](Dialog& open) {  // chooser again
        EXPECT_TRUE(chooser.isOpen()) << "the first chooser's window lives until its handler returns";
        EXPECT_FALSE(loading.isOpen());
        open.pushButton(kIdCancel).click();
    });

    EXPECT_EQ(main.doModal(), kIdOk);
    EXPECT_EQ(trail, (std::vector<std::string>{"loading returned 2", "chooser again returned 2", "chooser returned 1",
                                               "main continues"}));
    EXPECT_EQ(env.seam.openedDialogs().size(), 4u);
    EXPECT_EQ(env.seam.unusedAnswers(), 0u);
    EXPECT_EQ(env.environment.activeModalDialog(), nullptr);
}

// Without a seam answer, the nested dialogs run real modal loops: each one
// is ended from its own loop by a timer.
TEST(ModalRun, NestedLoopsEndFromTheirOwnEvents) {
    GuiTestEnvironment env(100);
    ProbeDialog outer(env.environment);
    ProbeDialog inner(env.environment);
    int innerResult = 0;
    outer.onInit = [](ProbeDialog& self) {
        self.setTimer(1, std::chrono::milliseconds(500));
        return true;
    };
    outer.onTimer = [&](ProbeDialog& self, int) {
        self.killTimer(1);
        self.endDialog(kIdOk);
        inner.onInit = [](ProbeDialog& nested) {
            nested.setTimer(2, std::chrono::milliseconds(1000));
            return true;
        };
        inner.onTimer = [](ProbeDialog& nested, int id) {
            nested.killTimer(id);
            nested.endDialog(5);
        };
        innerResult = inner.doModal();
    };
    EXPECT_EQ(outer.doModal(), kIdOk);
    EXPECT_EQ(innerResult, 5);
    EXPECT_EQ(inner.hooks, (std::vector<std::string>{"init", "timer 2"}));
    EXPECT_EQ(outer.hooks, (std::vector<std::string>{"init", "timer 1"}));
}

}  // namespace
}  // namespace lumiscan::ui::testing
