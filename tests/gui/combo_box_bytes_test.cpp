// SPDX-License-Identifier: MIT
// A drop-down list gives back the very bytes it was given: the drive items
// carry box names, which come in the box's own 8-bit codepage.
#include <gtest/gtest.h>

#include <string>

#include "tests/gui/probe_dialog.h"

namespace lumiscan::ui::testing {
namespace {

TEST(ComboBoxBytes, ItemsComeBackAsGivenAndOnlySameKindNamesMatch) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    const std::string big5 = "G: \\\\\xA4\xBD\xA5\xCE-NAS\\HDD_1";  // not UTF-8
    const std::string latin1 = "H: \\\\M\xE4RZ\\HDD_1";             // 0xE4, shown as "ä"
    const std::string utf8 = "I: \\\\M\xC3\xA4RZ\\HDD_1";           // "ä" in UTF-8
    env.answer(kProbeTemplate, [&](Dialog& open) {
        ComboBox& combo = open.comboBox(kProbeCombo);
        combo.clear();
        for (const std::string& item : {utf8, big5, latin1}) {
            combo.addItem(item);
        }
        ASSERT_EQ(combo.count(), 3);
        // Sorted by what they show; each one's bytes as they were added.
        EXPECT_EQ(combo.itemText(0), big5);
        EXPECT_EQ(combo.itemText(1), latin1);
        EXPECT_EQ(combo.itemText(2), utf8);
        combo.setSelectedIndex(1);
        EXPECT_EQ(combo.text(), latin1);

        // (text looked for, index found)
        const struct {
            std::string text;
            int index;
        } rows[] = {
            {big5, 0},
            {"g: \\\\\xA4\xBD\xA5\xCE-nas\\hdd_1", 0},  // letter case aside
            {latin1, 1},
            {utf8, 2},
            {"H: \\\\M\xC3\xA4RZ\\HDD_1", -1},  // looks like the 8-bit name, is not it
            {"I: \\\\M\xE4RZ\\HDD_1", -1},      // looks like the UTF-8 name, is not it
        };
        for (const auto& row : rows) {
            EXPECT_EQ(combo.findExact(row.text), row.index) << row.text;
        }
        open.endDialog(kIdOk);
    });
    EXPECT_EQ(dialog.doModal(), kIdOk);
}

}  // namespace
}  // namespace lumiscan::ui::testing
