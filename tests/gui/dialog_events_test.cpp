// SPDX-License-Identifier: MIT
// Control events through the message map, and the dialog manager's keys.
#include <gtest/gtest.h>

#include "tests/gui/probe_dialog.h"

namespace lumiscan::ui::testing {
namespace {

void fillProbeList(Dialog& open) {
    ListView& list = open.listView(kProbeList);
    list.setFullRowSelect(true);
    list.insertColumn(0, "Name", 80);
    list.insertColumn(1, "IP", 60);
    for (const char* name : {"alpha", "beta"}) {
        const int row = list.insertRow(list.rowCount(), name);
        list.setItemText(row, 1, std::string(name) + "-ip");
    }
}

TEST(MessageMap, DeliversMouseClicksButNotKeyboardOrProgramChanges) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    env.answer(kProbeTemplate, [&](Dialog& open) {
        GuiBackend& gui = guiBackend();
        activate(open);
        fillProbeList(open);
        ListView& list = open.listView(kProbeList);

        gui.clickButton(open, kActButton);

        // A click on the second column of row 1 selects the whole row.
        gui.clickListRow(open, kProbeList, 1);
        EXPECT_EQ(list.selectedRow(), 1);
        EXPECT_EQ(list.itemText(list.selectedRow(), 1), "beta-ip");

        // Keyboard moves change the selection and tell nobody.
        gui.pressKey(open, kProbeList, Key::Up);
        EXPECT_EQ(list.selectedRow(), 0);

        // A click on empty space below the rows clears the selection and is
        // still delivered.
        gui.clickListRow(open, kProbeList, kBelowTheRows);
        EXPECT_EQ(list.selectedRow(), -1);

        // The program's own selection is silent; the user's choice is not.
        ComboBox& combo = open.comboBox(kProbeCombo);
        combo.setSelectedIndex(2);
        combo.clear();
        combo.addItem("Disable");
        combo.addItem("Enable");
        gui.pressKey(open, kProbeCombo, Key::Down);
        EXPECT_EQ(combo.selectedIndex(), 0);
        combo.chooseItem(1);

        // Typing is a text change; setText is not.
        open.edit(kProbeEdit).setText("quiet");
        gui.typeText(open, kProbeEdit, "x");
        open.endDialog(kIdCancel);
    });
    dialog.doModal();

    struct Seen {
        int id;
        ControlEvent event;
        int row;
    };
    const std::vector<Seen> expected{
        {kActButton, ControlEvent::ButtonClicked, -1},     {kProbeList, ControlEvent::ListClicked, 1},
        {kProbeList, ControlEvent::ListClicked, -1},       {kProbeCombo, ControlEvent::SelectionChanged, -1},
        {kProbeCombo, ControlEvent::SelectionChanged, -1}, {kProbeEdit, ControlEvent::TextChanged, -1},
    };
    ASSERT_EQ(dialog.notifications.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(dialog.notifications[i].controlId, expected[i].id) << i;
        EXPECT_EQ(dialog.notifications[i].event, expected[i].event) << i;
        EXPECT_EQ(dialog.notifications[i].row, expected[i].row) << i;
    }
}

TEST(MessageMap, ClickRowAndChooseItemActAsTheUserWould) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    env.answer(kProbeTemplate, [&](Dialog& open) {
        fillProbeList(open);
        open.listView(kProbeList).clickRow(0);
        EXPECT_EQ(open.listView(kProbeList).selectedRow(), 0);
        open.listView(kProbeList).clickRow(-1);
        EXPECT_EQ(open.listView(kProbeList).selectedRow(), -1);
        open.listView(kProbeList).deleteAllRows();
        EXPECT_EQ(open.listView(kProbeList).rowCount(), 0);
        EXPECT_EQ(open.listView(kProbeList).columnWidth(0), 80);
        EXPECT_EQ(open.listView(kProbeList).columnHeader(1), "IP");
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
    ASSERT_EQ(dialog.notifications.size(), 2u);
    EXPECT_EQ(dialog.notifications[0].row, 0);
    EXPECT_EQ(dialog.notifications[1].row, -1);
}

struct KeyCase {
    const char* what;
    int focusOn;  // control that has the focus
    Key key;
    bool closeRequest;  // instead of a key: the window's close box
    std::vector<std::string> hooks;
    bool actPressed;
    int result;  // 0: still open afterwards
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << '"' << c.what << '"'; }

class DialogManagerKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogManagerKeys, ReachTheseHooks) {
    const KeyCase& c = GetParam();
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    int stillOpen = -1;
    env.answer(kProbeTemplate, [&](Dialog& open) {
        activate(open);
        open.control(c.focusOn).setFocus();
        if (c.closeRequest) {
            guiBackend().requestClose(open);
        } else {
            guiBackend().pressKey(open, 0, c.key);
        }
        stillOpen = open.hasEnded() ? 0 : 1;
        if (!open.hasEnded()) {
            open.endDialog(0);
        }
    });
    const int result = dialog.doModal();
    std::vector<std::string> hooks(dialog.hooks.begin() + 1, dialog.hooks.end());  // after "init"
    EXPECT_EQ(hooks, c.hooks);
    EXPECT_EQ(dialog.notifications.size(), c.actPressed ? 1u : 0u);
    EXPECT_EQ(stillOpen, c.result == 0 ? 1 : 0);
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    EnterEscapeClose, DialogManagerKeys,
    ::testing::Values(
        KeyCase{"enter in a field presses the default button", kProbeEdit, Key::Return, false, {"ok"}, false, kIdOk},
        KeyCase{"enter on a push button presses that one", kActButton, Key::Return, false, {}, true, 0},
        KeyCase{
            "enter in a list presses the default button", kProbeList, Key::KeypadEnter, false, {"ok"}, false, kIdOk},
        KeyCase{"escape cancels", kProbeEdit, Key::Escape, false, {"cancel"}, false, kIdCancel},
        KeyCase{"the close box runs OnClose then OnCancel",
                kProbeEdit,
                Key::Escape,
                true,
                {"close", "cancel"},
                false,
                kIdCancel}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return testNameOf(param.param.what); });

TEST(DialogManagerKeys, DoNothingWhenTheDialogOverridesOkAndCancel) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    dialog.onOk = [](ProbeDialog&) {};
    dialog.onCancel = [](ProbeDialog&) {};
    env.answer(kProbeTemplate, [&](Dialog& open) {
        activate(open);
        open.edit(kProbeEdit).setFocus();
        guiBackend().pressKey(open, 0, Key::Return);
        guiBackend().pressKey(open, 0, Key::Escape);
        guiBackend().requestClose(open);
        open.pushButton(kIdOk).click();
        EXPECT_FALSE(open.hasEnded());
        EXPECT_TRUE(guiBackend().isShown(open));
        open.endDialog(7);
    });
    EXPECT_EQ(dialog.doModal(), 7);
    EXPECT_EQ(dialog.hooks, (std::vector<std::string>{"init", "ok", "cancel", "close", "cancel", "ok"}));
}

TEST(EditControl, LimitsTypingButNotTheProgramsText) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    env.answer(kProbeTemplate, [&](Dialog& open) {
        activate(open);
        Edit& edit = open.edit(kProbeEdit);
        edit.setLimitText(16);
        edit.setFocus();
        guiBackend().typeText(open, kProbeEdit, "abcdefghijklmnopqrstuvwxyz");
        EXPECT_EQ(edit.text(), "abcdefghijklmnop");
        edit.setText("a-logon-name-of-20ch");
        EXPECT_EQ(edit.text(), "a-logon-name-of-20ch");
        // The user may still shorten it.
        guiBackend().pressKey(open, kProbeEdit, Key::End);
        guiBackend().typeText(open, kProbeEdit, "\b");
        EXPECT_EQ(edit.text(), "a-logon-name-of-20c");
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
}

TEST(ControlLookup, RefusesUnknownIdsAndWrongKinds) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    env.answer(kProbeTemplate, [&](Dialog& open) {
        EXPECT_THROW(open.pushButton(4242), std::logic_error);
        EXPECT_THROW(open.listView(kActButton), std::logic_error);
        EXPECT_EQ(open.findControl(4242), nullptr);
        EXPECT_EQ(open.control(kActButton).text(), "Act");
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
    EXPECT_EQ(dialog.findControl(kActButton), nullptr) << "controls go with the window";
}

}  // namespace
}  // namespace lumiscan::ui::testing
