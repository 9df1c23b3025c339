// SPDX-License-Identifier: MIT
// OK in the LanguageDialog: the install in the LoadingDialog, then the
// restart wait, or the choice again after a failed copy.
#include <gtest/gtest.h>

#include "ui/language/language_dialog_flow.h"
#include "ui/resources/control_ids.h"
#include "ui/resources/resource_ids.h"
#include "tests/gui/language_flow_rig.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;
using Rig = LanguageFlowRig;

ScriptedModalSeam::DialogAnswer choose(int languageIndex) {
    return [languageIndex](Dialog& open) {
        open.comboBox(kLanguageList).chooseItem(languageIndex);
        open.pushButton(kIdOk).click();
    };
}

TEST(LanguageInstallFlow, AGoodInstallEndsWithTheRestartWaitAndOutcomeZero) {
    Rig rig;
    rig.flow.outcome = -1;  // as an earlier flow that was cancelled left it
    rig.gui.answer(kLanguageDialog, choose(5));
    rig.gui.answer(kLoadingDialog, [](Dialog& loading) {
        // The LanguageDialog has ended first, so the install is not owned by it.
        EXPECT_EQ(guiBackend().ownerOf(loading), nullptr);
    });
    EXPECT_EQ(runLanguageFlow(rig.gui.environment, rig.services), 0);

    EXPECT_EQ(rig.gui.seam.openedDialogs(), (std::vector<int>{kLanguageDialog, kLoadingDialog, kRestartDialog}));
    EXPECT_EQ(rig.flow.languageIndex, 5);
    EXPECT_EQ(rig.plannedLanguages, std::vector<int>{5});
    EXPECT_EQ(rig.written, (std::vector<std::string>{"\\\\198.18.1.20\\HDD_a\\.codepages\\codepage.866",
                                                     "\\\\198.18.1.20\\HDD_a\\.codepages\\nls_cp866.o",
                                                     "\\\\198.18.1.20\\HDD_a\\.codepages\\unicode_map.866"}));
    EXPECT_EQ(rig.commandsSent(), (std::vector<std::string>{"10:rw", "8:866"}));
    EXPECT_FALSE(rig.flow.copyFailed);
    EXPECT_TRUE(rig.gui.seam.messageBoxes().empty());
}

// What the LAN panel last took (here as an Apply stopped by the gateway
// check leaves it) travels with the window's state into the install's
// commands, byte for byte.
TEST(LanguageInstallFlow, TheInstallsCommandsCarryTheTextsTheLanPanelLastTook) {
    Rig rig;
    rig.services.window.lanTexts = LanPanelTexts{"198.18.1.21", "255.255.255.0", "198.19.0.1"};
    rig.gui.answer(kLanguageDialog, choose(0));
    EXPECT_EQ(runLanguageFlow(rig.gui.environment, rig.services), 0);
    EXPECT_EQ(rig.commandsSent(), (std::vector<std::string>{"10:rw", "8:950"}));
    int commands = 0;
    for (const auto& request : rig.box.requests) {
        if (request.opcode != wire::kCommand) continue;
        ++commands;
        EXPECT_EQ(request.netmask, "255.255.255.0") << int(request.subCode);
        EXPECT_EQ(request.gateway, "198.19.0.1") << int(request.subCode);
    }
    EXPECT_EQ(commands, 2);
}

TEST(LanguageInstallFlow, AFailedCopyIsReportedAndTheChoiceComesAgainWithItsPrechecks) {
    struct Case {
        const char* description;
        ScriptedModalSeam::DialogAnswer secondChoice;
        std::int32_t outcome;
        std::vector<int> dialogs;
        std::vector<std::string> commands;
    } cases[] = {
        {"then Cancel",
         ScriptedModalSeam::pressButton(kIdCancel),
         -1,
         {kLanguageDialog, kLoadingDialog, kLanguageDialog},
         {"10:rw", "13:stop"}},
        {"then a good install",
         choose(2),
         0,
         {kLanguageDialog, kLoadingDialog, kLanguageDialog, kLoadingDialog, kRestartDialog},
         {"10:rw", "13:stop", "10:rw", "8:850"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        Rig rig;
        rig.flow.outcome = c.outcome == 0 ? -1 : 0;
        rig.copiesToFail = 1;
        Dialog* failedLoading = nullptr;
        rig.gui.answer(kLanguageDialog, choose(3));
        rig.gui.answer(kLoadingDialog, [&](Dialog& loading) { failedLoading = &loading; });
        rig.gui.seam.onMessageBox([&](const ScriptedModalSeam::MessageBoxRecord&) {
            ASSERT_NE(failedLoading, nullptr);
            EXPECT_TRUE(failedLoading->hasEnded()) << "the LoadingDialog ends before its message";
            // The message box runs a loop of its own, where a timer still
            // running could start the install again.
            EXPECT_EQ(guiBackend().runningTimers(*failedLoading), 0) << "timer killed before the message";
        });
        rig.gui.answer(kLanguageDialog, [&](Dialog& again) {
            EXPECT_EQ(rig.queriesSent(Rig::kDiskState), 2) << "the pre-checks ran again";
            EXPECT_TRUE(rig.flow.copyFailed);
            c.secondChoice(again);
        });

        EXPECT_EQ(runLanguageFlow(rig.gui.environment, rig.services), c.outcome);
        EXPECT_EQ(rig.gui.seam.openedDialogs(), c.dialogs);
        EXPECT_EQ(rig.commandsSent(), c.commands);
        const auto& boxes = rig.gui.seam.messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Please check hard drives.");
        EXPECT_EQ(boxes[0].caption, rig.gui.environment.applicationName());
        EXPECT_EQ(boxes[0].icon, MessageBoxIcon::None);
        EXPECT_EQ(boxes[0].ownerTemplateId, kLoadingDialog);
        EXPECT_EQ(rig.gui.seam.unusedAnswers(), 0u);
    }
}

}  // namespace
}  // namespace lumiscan::ui::testing
