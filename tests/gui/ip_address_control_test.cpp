// SPDX-License-Identifier: MIT
// The IP address control as the user types into it, and its API.
#include <gtest/gtest.h>

#include <optional>

#include "tests/gui/probe_dialog.h"

namespace lumiscan::ui::testing {
namespace {

// Each character is one key press, sent to whichever field has the focus
// at that moment (the fields hand the focus on while typing). '\b' is
// Backspace, '<' and '>' are the arrow keys.
void typeInto(Dialog& open, const std::string& keys) {
    for (char key : keys) {
        switch (key) {
            case '<': guiBackend().pressKey(open, 0, Key::Left); break;
            case '>': guiBackend().pressKey(open, 0, Key::Right); break;
            default: guiBackend().typeText(open, 0, std::string(1, key)); break;
        }
    }
}

struct Typed {
    std::array<const char*, 4> fields;
    int focusedField;
};

struct TypingCase {
    const char* what;
    std::string keys;
    std::array<const char*, 4> fields;
    int focusedField;
    // Where the system's own address control on Windows does otherwise: it
    // stays in a field whose value it had to bring down to 255, and its
    // Backspace in an empty field takes the last digit of the field before.
    std::optional<Typed> onWindows = std::nullopt;
};

void PrintTo(const TypingCase& c, std::ostream* out) { *out << '"' << c.what << '"'; }

class IpAddressTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(IpAddressTyping, GivesTheseFields) {
    const TypingCase& c = GetParam();
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    env.answer(kProbeTemplate, [&](Dialog& open) {
        activate(open);
        open.ipAddress(kProbeAddress).focusField(0);
        typeInto(open, c.keys);
        const Typed expected = guiBackend().kind() == GuiBackend::Kind::Win32 && c.onWindows
                                   ? *c.onWindows
                                   : Typed{c.fields, c.focusedField};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(guiBackend().addressFieldText(open, kProbeAddress, i),
                      expected.fields[static_cast<std::size_t>(i)])
                << "field " << i;
        }
        EXPECT_EQ(guiBackend().focusedControl(open), kProbeAddress);
        EXPECT_EQ(guiBackend().focusedAddressField(open, kProbeAddress), expected.focusedField);
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
}

INSTANTIATE_TEST_SUITE_P(
    KeySequences, IpAddressTyping,
    ::testing::Values(
        TypingCase{"dots between fields", "192.168.0.1", {"192", "168", "0", "1"}, 3},
        TypingCase{"third digit moves on", "19216801", {"192", "168", "01", ""}, 2},
        TypingCase{"above 255 holds 255 and moves on", "300", {"255", "", "", ""}, 1, Typed{{"255", "", "", ""}, 0}},
        TypingCase{"256 is refused too", "256", {"255", "", "", ""}, 1, Typed{{"255", "", "", ""}, 0}},
        TypingCase{"a fourth digit does not fit", "1234", {"123", "4", "", ""}, 1},
        TypingCase{"letters and signs are refused", "1a-2", {"12", "", "", ""}, 0},
        TypingCase{"no field after the last", "1.2.3.4.5", {"1", "2", "3", "45"}, 3},
        TypingCase{
            "backspace in an empty field goes back", "12.\b\b3", {"13", "", "", ""}, 0, Typed{{"3", "", "", ""}, 0}},
        TypingCase{"left at the start goes back", "1.2<<3", {"13", "2", "", ""}, 0},
        TypingCase{"right at the end goes on", "1>2", {"1", "2", "", ""}, 1},
        TypingCase{"a dot in an empty field stays there", "..7", {"7", "", "", ""}, 0},
        TypingCase{"arrows step over a field and leave it blank", "1>>3", {"1", "", "3", ""}, 2},
        TypingCase{"a dot into a filled field selects it for retyping", "1.2<<.5", {"1", "5", "", ""}, 1}),
    [](const ::testing::TestParamInfo<TypingCase>& param) { return testNameOf(param.param.what); });

TEST(IpAddressControl, ReadsBlankFieldsAsZeroAndIsBlankOnlyWhenAllAre) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    env.answer(kProbeTemplate, [&](Dialog& open) {
        IpAddressControl& address = open.ipAddress(kProbeAddress);
        EXPECT_TRUE(address.isBlank());

        address.setOctets({192, 168, 0, 255});
        EXPECT_FALSE(address.isBlank());
        EXPECT_EQ(address.address(), 0xC0A800FFu);
        EXPECT_EQ(address.text(), "192.168.0.255");

        // Only the fourth field blank: not blank, and that octet reads 0.
        address.setText("192.168.0.");
        EXPECT_FALSE(address.isBlank());
        EXPECT_FALSE(address.fields()[3].has_value());
        EXPECT_EQ(address.octets(), (IpAddressControl::Octets{192, 168, 0, 0}));

        address.setAddress(0x0A000001u);
        EXPECT_EQ(address.octets(), (IpAddressControl::Octets{10, 0, 0, 1}));

        address.clear();
        EXPECT_TRUE(address.isBlank());
        EXPECT_EQ(address.text(), "...");
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
}

TEST(IpAddressControl, FocusFieldPutsTheCaretThereWithItsTextSelected) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    env.answer(kProbeTemplate, [&](Dialog& open) {
        activate(open);
        IpAddressControl& address = open.ipAddress(kProbeAddress);
        address.setOctets({192, 168, 0, 255});
        address.focusField(3);
        EXPECT_TRUE(address.hasFocus());
        typeInto(open, "7");
        EXPECT_EQ(address.octets(), (IpAddressControl::Octets{192, 168, 0, 7}));
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
}

TEST(IpAddressControl, DisablingGreysAllFourFields) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    env.answer(kProbeTemplate, [&](Dialog& open) {
        open.ipAddress(kProbeAddress).enable(false);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(guiBackend().addressFieldEnabled(open, kProbeAddress, i)) << "field " << i;
        }
        open.ipAddress(kProbeAddress).enable(true);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(guiBackend().addressFieldEnabled(open, kProbeAddress, i)) << "field " << i;
        }
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
}

}  // namespace
}  // namespace lumiscan::ui::testing
