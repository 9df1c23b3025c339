// SPDX-License-Identifier: MIT
// The seam every modal dialog and message box passes: recording message
// boxes, answering dialogs (a login typed in and confirmed).
#include <gtest/gtest.h>

#include "ui/resources/control_ids.h"
#include "ui/resources/resource_ids.h"
#include "tests/gui/probe_dialog.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;

TEST(ModalSeam, RecordsTextCaptionIconAndOwnerOfEveryMessageBox) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment);
    std::vector<std::string> seenWhileShown;
    env.seam.onMessageBox([&](const ScriptedModalSeam::MessageBoxRecord& box) { seenWhileShown.push_back(box.text); });
    env.answer(kProbeTemplate, [](Dialog& open) {
        open.messageBox("Please select a device in the above section.", "Error", MessageBoxIcon::Stop);
        open.messageBox("Invalid IP address in 4th digit. It should be 1-254.", "Error", MessageBoxIcon::Information);
        open.messageBox("Gateway address input error!", "Warning", MessageBoxIcon::Exclamation);
        open.messageBox("Please check hard drives.", "", MessageBoxIcon::None);
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
    EXPECT_EQ(env.environment.messageBox("DHCP client enabled.", "Confirm", MessageBoxIcon::Information), kIdOk);

    using Record = ScriptedModalSeam::MessageBoxRecord;
    const std::string appName = env.environment.applicationName();
    EXPECT_EQ(appName, "lumiscan_gui_tests") << "the program file's name without extension";
    const std::vector<Record> expected{
        {"Please select a device in the above section.", "Error", MessageBoxIcon::Stop, kProbeTemplate},
        {"Invalid IP address in 4th digit. It should be 1-254.", "Error", MessageBoxIcon::Information, kProbeTemplate},
        {"Gateway address input error!", "Warning", MessageBoxIcon::Exclamation, kProbeTemplate},
        {"Please check hard drives.", appName, MessageBoxIcon::None, kProbeTemplate},
        {"DHCP client enabled.", "Confirm", MessageBoxIcon::Information, 0},
    };
    const auto& recorded = env.seam.messageBoxes();
    ASSERT_EQ(recorded.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorded[i].text, expected[i].text) << i;
        EXPECT_EQ(recorded[i].caption, expected[i].caption) << i;
        EXPECT_EQ(recorded[i].icon, expected[i].icon) << i;
        EXPECT_EQ(recorded[i].ownerTemplateId, expected[i].ownerTemplateId) << i;
    }
    EXPECT_EQ(seenWhileShown.size(), expected.size());
}

// What the login dialog will do, written against the framework alone.
class LoginStandIn final : public Dialog {
public:
    explicit LoginStandIn(DialogEnvironment& environment) : Dialog(environment, kLoginDialog) {}
    std::string storedUser = "unchanged";
    std::string storedPassword = "unchanged";

protected:
    bool OnInitDialog() override {
        edit(kUserNameEdit).setLimitText(16);
        edit(kPasswordEdit).setLimitText(16);
        edit(kUserNameEdit).setText("admin");
        edit(kUserNameEdit).enable(false);
        return true;
    }
    void OnOK() override {
        storedUser = edit(kUserNameEdit).text();
        storedPassword = edit(kPasswordEdit).text();
        Dialog::OnCancel();
    }
};

TEST(ModalSeam, AnswersALoginWithATypedPassword) {
    GuiTestEnvironment env;
    LoginStandIn login(env.environment);
    env.answer(kLoginDialog, [](Dialog& open) {
        EXPECT_TRUE(open.edit(kPasswordEdit).isPassword());
        EXPECT_FALSE(open.edit(kUserNameEdit).isEnabled());
        open.edit(kPasswordEdit).setText("secret");
        open.pushButton(kIdOk).click();
    });
    EXPECT_EQ(login.doModal(), kIdCancel) << "OK ends it the way Cancel does";
    EXPECT_EQ(login.storedUser, "admin");
    EXPECT_EQ(login.storedPassword, "secret");

    env.answer(kLoginDialog, ScriptedModalSeam::pressButton(kIdCancel));
    LoginStandIn cancelled(env.environment);
    EXPECT_EQ(cancelled.doModal(), kIdCancel);
    EXPECT_EQ(cancelled.storedPassword, "unchanged");
    EXPECT_EQ(env.seam.openedDialogs(), (std::vector<int>{kLoginDialog, kLoginDialog}));
}

}  // namespace
}  // namespace lumiscan::ui::testing
