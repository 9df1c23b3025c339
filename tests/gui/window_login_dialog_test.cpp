// SPDX-License-Identifier: MIT
// The login dialog in both modes: what it shows, what typing may put in
// it, and what OK and Cancel leave for the caller.
#include "tests/gui/window_test_fixture.h"
#include "ui/login_dialog.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;

// Runs the login dialog against the fixture's state and facts and checks what it leaves in state.
// A test sets both before runLogin, since they decide what the fields show and whether the user
// name can be edited. runLogin queues the script, builds the dialog and blocks in doModal until
// the script presses a button or closes it; the outcome is then read from state and from the
// recorded messages. Text put in with typeText meets the sixteen byte limit of the field, and a
// logon name that the dialog fills in itself meets the check made on saving.
constexpr const char* kTwentyCharacters = "abcdefghijklmnopqrst";

class LoginDialogTest : public WindowTest {
protected:
    // Runs the dialog with `act` once it is up, in the mode of
    // credentials.admin, and keeps what it returns in `credentials` as its
    // owners do; returns doModal's result.
    int runLogin(std::function<void(Dialog&)> act) {
        LoginDialog dialog(env.environment, credentials.admin, facts);
        env.answer(kLoginDialog, std::move(act));
        const int result = dialog.doModal();
        if (dialog.typed()) credentials = *dialog.typed();
        return result;
    }
    LoginCredentials credentials;
};

TEST_F(LoginDialogTest, AdministratorModeFixesTheUserAndOkStoresTheTypedPassword) {
    credentials.admin = true;
    const int result = runLogin([&](Dialog& login) {
        EXPECT_EQ(login.edit(kUserNameEdit).text(), "admin");
        EXPECT_FALSE(login.edit(kUserNameEdit).isEnabled());
        EXPECT_TRUE(login.edit(kPasswordEdit).isPassword()) << "password characters, never the text";
        activate(login);
        guiBackend().typeText(login, kPasswordEdit, kTwentyCharacters);
        EXPECT_EQ(login.edit(kPasswordEdit).text(), "abcdefghijklmnop") << "16 characters at most";
        login.pushButton(kIdOk).click();
    });
    EXPECT_EQ(result, kIdCancel) << "the caller is never told OK";
    EXPECT_EQ(credentials.user, "admin");
    EXPECT_EQ(credentials.password, "abcdefghijklmnop");
    EXPECT_TRUE(credentials.admin) << "what it returns is still the administrator login";
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

// The limit counts what goes to the box, bytes of the UTF-8 text: an "ä"
// takes two, so typing stops after the eighth and the save has nothing to
// refuse. Both fields, as typed in share mode.
TEST_F(LoginDialogTest, TypingStopsAtSixteenBytesSoTheSaveCheckNeverRefusesWhatWasTyped) {
    credentials.admin = false;
    const std::string eightUmlauts = [] {
        std::string text;
        for (int i = 0; i < 8; ++i) text += "\xC3\xA4";
        return text;
    }();
    runLogin([&](Dialog& login) {
        activate(login);
        for (int field : {kUserNameEdit, kPasswordEdit}) {
            for (int i = 0; i < 9; ++i) {
                guiBackend().typeText(login, field, "\xC3\xA4");
            }
            EXPECT_EQ(login.edit(field).text(), eightUmlauts) << "field " << field;
        }
        login.pushButton(kIdOk).click();
    });
    EXPECT_EQ(messages(), std::vector<std::string>{}) << "no length message for text the field let through";
    EXPECT_EQ(credentials.user, eightUmlauts);
    EXPECT_EQ(credentials.password, eightUmlauts);
}

struct ShareModeCase {
    const char* description;
    // Empty stands for a system without a known Windows version, which has to behave like the
    // systems with a login of their own.
    std::optional<platform::WindowsVersionRecord> version;
    // The expected outcome: true means the user name field shows facts.logon and is disabled,
    // false means it starts empty and can be edited.
    bool logsOnAsDesktopUser;
};

// The fixture already brings the test base class, so only the parameter interface is added;
// runLogin and GetParam are then both at hand.
class ShareModeTest : public LoginDialogTest, public ::testing::WithParamInterface<ShareModeCase> {};

TEST_P(ShareModeTest, TheUserNameIsTheLogonNameOnlyWhereTheSystemHasNoOtherLogin) {
    const ShareModeCase& c = GetParam();
    facts.version = c.version;
    facts.logon = "lumi";
    credentials.admin = false;
    runLogin([&](Dialog& login) {
        EXPECT_EQ(login.edit(kUserNameEdit).text(), c.logsOnAsDesktopUser ? "lumi" : "");
        EXPECT_EQ(login.edit(kUserNameEdit).isEnabled(), !c.logsOnAsDesktopUser);
        EXPECT_EQ(login.edit(kPasswordEdit).text(), "");
        if (!c.logsOnAsDesktopUser) {
            login.edit(kUserNameEdit).setText("guest");
        }
        login.edit(kPasswordEdit).setText("pw");
        login.pushButton(kIdOk).click();
    });
    EXPECT_EQ(credentials.user, c.logsOnAsDesktopUser ? "lumi" : "guest");
    EXPECT_EQ(credentials.password, "pw");
    EXPECT_FALSE(credentials.admin);
}

using Record = platform::WindowsVersionRecord;

// Which release logs on as the desktop user is the version table's
// (shares_windows_version_name_test.cpp); here, that the dialog follows it
// each way.
INSTANTIATE_TEST_SUITE_P(Systems, ShareModeTest,
                         ::testing::Values(ShareModeCase{"Windows 98", Record{1, 4, 10, 1998}, true},
                                           ShareModeCase{"Windows ME", Record{1, 4, 90, 3000}, true},
                                           ShareModeCase{"Windows NT 4", Record{2, 4, 0, 1381}, false},
                                           ShareModeCase{"Linux: unknown Windows version", std::nullopt, false}),
                         [](const ::testing::TestParamInfo<ShareModeCase>& row) {
                             return testNameOf(row.param.description);
                         });

TEST_F(LoginDialogTest, TheUserNameFieldTakesSixteenCharactersTooAndCancelStoresNothing) {
    credentials.user = "as set";
    credentials.password = "";
    // Cancel, Escape and the close box are all the framework's cancel.
    for (const auto& cancel :
         std::vector<std::function<void(Dialog&)>>{[](Dialog& login) { login.pushButton(kIdCancel).click(); },
                                                   [](Dialog& login) { login.handleCommand(kIdCancel); },
                                                   [](Dialog& login) { login.handleCloseRequest(); }}) {
        const int result = runLogin([&](Dialog& login) {
            activate(login);
            guiBackend().typeText(login, kUserNameEdit, kTwentyCharacters);
            EXPECT_EQ(login.edit(kUserNameEdit).text(), "abcdefghijklmnop");
            login.edit(kPasswordEdit).setText("typed");
            cancel(login);
        });
        EXPECT_EQ(result, kIdCancel);
        EXPECT_EQ(credentials.user, "as set");
        EXPECT_EQ(credentials.password, "");
    }
}

TEST_F(LoginDialogTest, ALogonNameOverTheLimitIsRefusedByTheSaveAndStoredCut) {
    facts.version = Record{1, 4, 90, 3000};
    facts.logon = "a-very-long-logon-name";
    runLogin([&](Dialog& login) {
        login.edit(kPasswordEdit).setText("pw");
        login.pushButton(kIdOk).click();
    });
    // Without a caption of its own the box shows the program's name.
    EXPECT_EQ(messages(), (std::vector<std::string>{env.environment.applicationName() +
                                                    "/exclamation: Please enter no more than 16 characters."}));
    EXPECT_EQ(credentials.user, "a-very-long-logo");
    EXPECT_EQ(credentials.password, "") << "the save stopped before the password";
}

}  // namespace
}  // namespace lumiscan::ui::testing
