// SPDX-License-Identifier: MIT
// The language choice and the box's pre-checks that come before it is shown.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ui/language/language_dialog_flow.h"
#include "base/languages.h"
#include "ui/resources/control_ids.h"
#include "ui/resources/resource_ids.h"
#include "tests/gui/language_flow_rig.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;
using Rig = LanguageFlowRig;

TEST(LanguagePrechecks, ADiskThatIsNotReadyEndsTheFlowWithItsMessageAndNoDialogShown) {
    struct Case {
        const char* description;
        std::optional<std::string> answer;  // nothing: the box never answers
        std::string message;
        int diskQueries;
        std::vector<std::string> started;
    } cases[] = {
        {"no hard drive",
         "1",
         "No hard drives were detected.\nPlease verify that the hard drives are properly connected before continuing.",
         1,
         {}},
        {"drive not formatted", "2", "Please format hard drive.", 1, {"explorer http://198.18.1.20"}},
        {"Unicode already enabled", "4", "Unicode language support is already enabled on this device", 1, {}},
        {"no answer in ten tries", std::nullopt, "Multi-language options are not supported on this device.", 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        Rig rig;
        if (c.answer) {
            rig.box.answers[Rig::kDiskState] = *c.answer;
        } else {
            rig.box.answers.erase(Rig::kDiskState);
        }
        EXPECT_EQ(runLanguageFlow(rig.gui.environment, rig.services), -1);
        EXPECT_EQ(rig.flow.outcome, -1);
        EXPECT_TRUE(rig.gui.seam.openedDialogs().empty()) << "the LanguageDialog is never shown";

        const auto& boxes = rig.gui.seam.messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, rig.gui.environment.applicationName());
        EXPECT_EQ(boxes[0].icon, MessageBoxIcon::None);

        EXPECT_EQ(rig.commands.started, c.started);
        if (!c.started.empty()) {
            EXPECT_EQ(rig.commands.messageBoxesBefore, std::vector<std::size_t>{1}) << "pages open after the message";
        }
        EXPECT_EQ(rig.queriesSent(Rig::kDiskState), c.diskQueries);
        EXPECT_EQ(rig.queriesSent(Rig::kCodepage), 0);
        EXPECT_TRUE(rig.commandsSent().empty()) << "no install";
    }
}

TEST(LanguagePrechecks, ADiskReadyOnlyOnTheThirdTryIsAccepted) {
    Rig rig;
    // Had the dialog asked a fourth time it would hear "no hard drive".
    rig.box.answerSequence[Rig::kDiskState] = {"0", "", "3"};
    rig.box.answers[Rig::kDiskState] = "1";
    rig.gui.answer(kLanguageDialog, ScriptedModalSeam::pressButton(kIdCancel));
    EXPECT_EQ(runLanguageFlow(rig.gui.environment, rig.services), -1);
    EXPECT_EQ(rig.gui.seam.openedDialogs(), std::vector<int>{kLanguageDialog});
    EXPECT_EQ(rig.queriesSent(Rig::kDiskState), 3);
    EXPECT_TRUE(rig.gui.seam.messageBoxes().empty());
}

TEST(LanguageDialog, ListsTheLanguagesInIndexOrderWithTheBoxsCodepagePreselected) {
    struct Case {
        std::string codepage;
        int preselected;
        int codepageQueries;
    } cases[] = {
        {"437", 2, 10},  // not one of the list's: Western European, after every try
        {"866", 5, 1},
        {"950", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codepage);
        Rig rig;
        rig.box.answers[Rig::kCodepage] = c.codepage;
        rig.gui.answer(kLanguageDialog, [&](Dialog& open) {
            EXPECT_EQ(open.caption(), "");
            EXPECT_EQ(open.systemMenu(), nullptr);
            ComboBox& list = open.comboBox(kLanguageList);
            std::vector<std::string> items;
            for (int i = 0; i < list.count(); ++i) {
                items.push_back(list.itemText(i));
            }
            std::vector<std::string> expected;
            for (const auto& language : kLanguages) {
                expected.emplace_back(language.listText);
            }
            EXPECT_EQ(items, expected);
            EXPECT_EQ(list.selectedIndex(), c.preselected);
            open.pushButton(kIdCancel).click();
        });
        runLanguageFlow(rig.gui.environment, rig.services);
        EXPECT_EQ(rig.gui.seam.unusedAnswers(), 0u);
        EXPECT_EQ(rig.queriesSent(Rig::kCodepage), c.codepageQueries);
    }
}

TEST(LanguageDialog, OkWithNothingSelectedKeepsItOpenAndStartsNothing) {
    Rig rig;
    rig.gui.answer(kLanguageDialog, [&](Dialog& open) {
        open.comboBox(kLanguageList).setSelectedIndex(-1);
        open.pushButton(kIdOk).click();
        EXPECT_FALSE(open.hasEnded());
        EXPECT_EQ(rig.flow.languageIndex, -1);
        guiBackend().pressKey(open, kWindowItself, Key::Return);
        EXPECT_FALSE(open.hasEnded()) << "Enter presses the default button, OK";
        open.pushButton(kIdCancel).click();
    });
    EXPECT_EQ(runLanguageFlow(rig.gui.environment, rig.services), -1);
    EXPECT_EQ(rig.gui.seam.openedDialogs(), std::vector<int>{kLanguageDialog});
    EXPECT_TRUE(rig.commandsSent().empty());
    EXPECT_TRUE(rig.written.empty());
}

TEST(LanguageDialog, CancelEscapeAndTheCloseRequestEndTheFlowWithoutAnInstall) {
    struct Case {
        const char* description;
        std::function<void(Dialog&)> act;
    } cases[] = {
        {"Cancel button", [](Dialog& open) { open.pushButton(kIdCancel).click(); }},
        {"Escape", [](Dialog& open) { guiBackend().pressKey(open, kWindowItself, Key::Escape); }},
        {"close request (Alt+F4)", [](Dialog& open) { guiBackend().requestClose(open); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        Rig rig;
        rig.gui.answer(kLanguageDialog, [&](Dialog& open) {
            c.act(open);
            EXPECT_TRUE(open.hasEnded());
        });
        EXPECT_EQ(runLanguageFlow(rig.gui.environment, rig.services), -1);
        EXPECT_EQ(rig.gui.seam.openedDialogs(), std::vector<int>{kLanguageDialog});
        EXPECT_TRUE(rig.commandsSent().empty());
    }
}

}  // namespace
}  // namespace lumiscan::ui::testing
