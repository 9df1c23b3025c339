// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "shares/drive_mapping.h"
#include "tests/support/gated_connection_tester.h"
#include "tests/support/recording_shares_ui.h"
#include "tests/support/scripted_drive_connections.h"
#include "tests/support/stepping_clock.h"

using namespace lumiscan;
using lumiscan::testing::FixedConnectionTester;
using lumiscan::testing::RecordingSharesUi;
using lumiscan::testing::ScriptedDriveConnections;
using lumiscan::testing::SteppingClock;
using platform::WindowsVersionRecord;
using Timeline = std::vector<std::string>;

namespace {

const std::string kMapped = "message Confirm/information: Successfully mapped drive.";
const std::string kFailed = "message Error/stop: Failed to map drive.";
const std::string kSelect = "message Warning/exclamation: Please select a device in the above section.";
const std::string kGone = "message Warning/exclamation: Device is no longer available.";
const std::string kUnmapped = "message Confirm/information: Successfully unmapped drive.";
const std::string kUnableToDisconnect =
    "message Error/stop: Unable to disconnect this drive.\n"
    "Please select a drive to disconnect and verify that the drive is not being accessed.";

const WindowsVersionRecord kNt4{2, 4, 0, 1381};
const WindowsVersionRecord kNt351{2, 3, 51, 1057};
const WindowsVersionRecord kXp{2, 5, 1, 2600};
const WindowsVersionRecord k2000{2, 5, 0, 2195};

class FixedSystemFacts final : public platform::SystemFacts {
public:
    std::optional<WindowsVersionRecord> windowsVersion() override { return version; }
    std::string logonName() override { return "lumi"; }
    std::optional<WindowsVersionRecord> version;  // nothing: as on Linux
};

Timeline adds(int count, const std::string& credentials, char letter = 'Z',
              const std::string& remote = "\\\\BOX-1\\HDD_1") {
    return Timeline(static_cast<std::size_t>(count),
                    std::string("add ") + letter + " " + remote + " as " + credentials);
}

Timeline operator+(Timeline a, const Timeline& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Timeline kRefreshAfterConnect = {"mappingsChanged BOX-1 198.18.1.20 exact"};

struct ConnectFixture : ::testing::Test {
    SharedState state;
    Timeline timeline;
    ScriptedDriveConnections drives{timeline};
    FixedSystemFacts facts;
    FixedConnectionTester reachable{true};
    FixedConnectionTester unreachable{false};
    SteppingClock clock;
    RecordingSharesUi ui{timeline};
    LoginCredentials login;  // the window's, kept from one click to the next

    ConnectRequest request{DeviceRow{"BOX-1", "198.18.1.20"}, std::string("HDD_1"), std::string("Z:")};

    // Runs Connect with a probe that answers at once; the clock's sleeps
    // wait for it, so the verdict is in place by the next look.
    ConnectOutcome connect(platform::ConnectionTester& tester) {
        ReachabilityCheck check(state, tester, clock);
        clock.duringSleep = [&](std::size_t) { check.joinProbes(); };
        DriveMapping mapping(state, drives, facts, check);
        auto outcome = mapping.connect(request, ui, login);
        clock.duringSleep = nullptr;
        return outcome;
    }
    ConnectOutcome connect() { return connect(reachable); }
};

TEST_F(ConnectFixture, AttemptSeriesAndLoginRules) {
    struct Case {
        const char* why;
        std::optional<WindowsVersionRecord> version;
        std::vector<bool> attempts;
        std::optional<std::pair<std::string, std::string>> login;
        Timeline expected;
        ConnectOutcome outcome;
    };
    const std::pair<std::string, std::string> lumi{"lumi", "pw"};
    const std::vector<bool> sixFailures(6, false);
    auto failThenSucceed = [](int failures) {
        std::vector<bool> v(static_cast<std::size_t>(failures), false);
        v.push_back(true);
        return v;
    };
    const Case cases[] = {
        {"no version record: empty credentials first, success at once",
         std::nullopt,
         {true},
         lumi,
         Timeline{"cancel Z"} + adds(1, "'' ''") + Timeline{kMapped} + kRefreshAfterConnect,
         ConnectOutcome::Mapped},
        {"the series ends at its first success", std::nullopt, failThenSucceed(3), lumi,
         Timeline{"cancel Z"} + adds(4, "'' ''") + Timeline{kMapped} + kRefreshAfterConnect, ConnectOutcome::Mapped},
        {"six failures bring the login, then a second series", std::nullopt, failThenSucceed(6), lumi,
         Timeline{"cancel Z"} + adds(6, "'' ''") + Timeline{"login"} + adds(1, "'lumi' 'pw'") + Timeline{kMapped} +
             kRefreshAfterConnect,
         ConnectOutcome::Mapped},
        {"two failed series: one login, twelve attempts, no refresh",
         std::nullopt,
         {},
         lumi,
         Timeline{"cancel Z"} + adds(6, "'' ''") + Timeline{"login"} + adds(6, "'lumi' 'pw'") + Timeline{kFailed},
         ConnectOutcome::Failed},
        {"a cancelled login leaves the credentials empty for the second series",
         std::nullopt,
         {},
         std::nullopt,
         Timeline{"cancel Z"} + adds(6, "'' ''") + Timeline{"login"} + adds(6, "'' ''") + Timeline{kFailed},
         ConnectOutcome::Failed},
        {"Windows XP has no NT in its name", kXp, failThenSucceed(6), lumi,
         Timeline{"cancel Z"} + adds(6, "'' ''") + Timeline{"login"} + adds(1, "'lumi' 'pw'") + Timeline{kMapped} +
             kRefreshAfterConnect,
         ConnectOutcome::Mapped},
        {"Windows 2000 neither",
         k2000,
         {true},
         lumi,
         Timeline{"cancel Z"} + adds(1, "'' ''") + Timeline{kMapped} + kRefreshAfterConnect,
         ConnectOutcome::Mapped},
        {"NT 4: login before the first attempt",
         kNt4,
         {true},
         lumi,
         Timeline{"cancel Z", "login"} + adds(1, "'lumi' 'pw'") + Timeline{kMapped} + kRefreshAfterConnect,
         ConnectOutcome::Mapped},
        {"NT 3.51: one login, one series", kNt351, sixFailures, lumi,
         Timeline{"cancel Z", "login"} + adds(6, "'lumi' 'pw'") + Timeline{kFailed}, ConnectOutcome::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        timeline.clear();
        drives.attempts = 0;
        drives.remote.clear();
        drives.addResults = c.attempts;
        facts.version = c.version;
        ui.loginAnswer = c.login;
        // What an earlier Apply left behind must not reach the share.
        login.admin = true;
        login.user = "admin";
        login.password = "secret";
        EXPECT_EQ(connect(), c.outcome);
        EXPECT_EQ(timeline, c.expected);
        EXPECT_FALSE(login.admin);
        EXPECT_EQ(state.selectedAddress, "198.18.1.20");
    }
}

TEST_F(ConnectFixture, NothingHappensWithoutADeviceRowAndAShareRow) {
    struct Case {
        const char* why;
        std::optional<DeviceRow> device;
        std::optional<std::string> share;
        const char* selectedAddressAfter;
    } cases[] = {
        {"no device row", std::nullopt, std::string("HDD_1"), "198.18.7.7"},
        // The device row's address is taken before the share row is looked at.
        {"no share row", DeviceRow{"BOX-1", "198.18.1.20"}, std::nullopt, "198.18.1.20"},
        {"neither", std::nullopt, std::nullopt, "198.18.7.7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        timeline.clear();
        state.selectedAddress = "198.18.7.7";
        request.device = c.device;
        request.share = c.share;
        EXPECT_EQ(connect(), ConnectOutcome::NothingSelected);
        EXPECT_EQ(timeline, Timeline{kSelect});
        EXPECT_EQ(state.selectedAddress, c.selectedAddressAfter);
    }
    EXPECT_EQ(reachable.callCount(), 0u) << "no probe without a selection";
}

TEST_F(ConnectFixture, GoneDeviceStopsBeforeAnyConnectionIsTouched) {
    drives.remote['Z'] = "\\\\OLD\\SHARE";
    EXPECT_EQ(connect(unreachable), ConnectOutcome::DeviceGone);
    EXPECT_EQ(timeline, (Timeline{kGone, "refreshAfterDeviceGone"}));
    EXPECT_EQ(unreachable.addresses, Timeline{"198.18.1.20"});
    EXPECT_EQ(drives.remote['Z'], "\\\\OLD\\SHARE");
}

TEST_F(ConnectFixture, NoDriveLetterStopsSilentlyAfterTheCheck) {
    // An item names a letter only as "X:" at its start.
    const std::optional<std::string> items[] = {std::nullopt, "", "Z", "ZZ", "Z \\\\OLD\\SHARE", ":Z", "1:"};
    for (const auto& item : items) {
        SCOPED_TRACE(item.value_or("(none)"));
        timeline.clear();
        request.driveItem = item;
        EXPECT_EQ(connect(), ConnectOutcome::NoDriveLetter);
        EXPECT_TRUE(timeline.empty());
    }
    EXPECT_EQ(reachable.callCount(), std::size(items));
}

TEST_F(ConnectFixture, ItemShowingAConnectionGivesItsLetterWhichIsCancelledFirst) {
    drives.remote['Y'] = "\\\\OLD\\SHARE";
    drives.addResults = {true};
    request.driveItem = "Y: \\\\OLD\\SHARE";
    EXPECT_EQ(connect(), ConnectOutcome::Mapped);
    EXPECT_EQ(timeline, Timeline{"cancel Y"} + adds(1, "'' ''", 'Y') + Timeline{kMapped} + kRefreshAfterConnect);
    EXPECT_EQ(drives.remote['Y'], "\\\\BOX-1\\HDD_1");
}

TEST_F(ConnectFixture, NamesFromTheNetworkWithSeparatorsOrControlCharactersAreRefused) {
    struct Case {
        std::string device;
        std::string share;
    } cases[] = {
        {"EVIL\\HOST", "HDD_1"},
        {"EVIL/HOST", "HDD_1"},
        {"BOX-1", "HDD_1\\..\\C$"},
        {"BOX-1", "a/b"},
        {"BOX\n1", "HDD_1"},
        {"BOX-1", std::string("HDD\0_1", 7)},
        {"BOX-1", "HDD\x7f"},
        {"BOX-1", "HDD\x1b[2J"},
        {"", "HDD_1"},
        {"BOX-1", ".."},
        {std::string(250, 'B'), "HDD_1"},
    };
    drives.addResults = {true};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device + " / " + c.share);
        timeline.clear();
        request.device = DeviceRow{c.device, "198.18.1.20"};
        request.share = c.share;
        EXPECT_EQ(connect(), ConnectOutcome::Failed);
        // Refused before the letter's present connection is cancelled.
        EXPECT_EQ(timeline, Timeline{kFailed});
    }
}

TEST_F(ConnectFixture, AFailureThePlatformCanTellIsNamedAfterTheFixedText) {
    // The user must learn whether the box is off, refused the password or
    // this PC lacks its SMB1 client; the fixed first line stays.
    struct Case {
        platform::ShareProblem problem;
        const char* names;
    } cases[] = {
        {platform::ShareProblem::NoServer, "port 139 or 445"},
        {platform::ShareProblem::PasswordRefused, "\\\\BOX-1\\HDD_1 refused the user name or password"},
        {platform::ShareProblem::GuestRefused, "lets no guest in"},
        {platform::ShareProblem::PlaintextOnly, "\"encrypt passwords\""},
        {platform::ShareProblem::Smb1ClientMissing, "\"SMB 1.0/CIFS Client\""},
        {platform::ShareProblem::Unreachable, "could not be reached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        timeline.clear();
        drives.attempts = 0;
        drives.problem = c.problem;
        EXPECT_EQ(connect(), ConnectOutcome::Failed);
        ASSERT_FALSE(timeline.empty());
        EXPECT_EQ(timeline.back().rfind(kFailed + "\n", 0), 0u) << timeline.back();
        EXPECT_NE(timeline.back().find(c.names), std::string::npos) << timeline.back();
    }
}

struct DisconnectFixture : ConnectFixture {
    DisconnectOutcome disconnect(const DisconnectRequest& r) {
        ReachabilityCheck check(state, reachable, clock);
        DriveMapping mapping(state, drives, facts, check);
        return mapping.disconnect(r, ui);
    }
};

TEST_F(DisconnectFixture, LetterFromTheShareRowOrElseTheDriveList) {
    const DeviceRow box{"BOX-1", "198.18.1.20"};
    const Timeline refreshed = {kUnmapped};
    struct Case {
        const char* why;
        DisconnectRequest request;
        Timeline expected;
        DisconnectOutcome outcome;
    } cases[] = {
        {"share row with a location",
         {box, std::string("Z:"), std::string("X:")},
         Timeline{"cancel Z"} + refreshed + Timeline{"mappingsChanged BOX-1 198.18.1.20 ignoring case"},
         DisconnectOutcome::Unmapped},
        {"share row without a location: nothing to cancel",
         {box, std::string(""), std::string("X:")},
         Timeline{kUnableToDisconnect},
         DisconnectOutcome::Failed},
        {"no share row: the drive-letter item",
         {box, std::nullopt, std::string("X: \\\\BOX-1\\USB")},
         Timeline{"cancel X"} + refreshed + Timeline{"mappingsChanged BOX-1 198.18.1.20 ignoring case"},
         DisconnectOutcome::Unmapped},
        {"no device row: no share list",
         {std::nullopt, std::nullopt, std::string("X:")},
         Timeline{"cancel X"} + refreshed + Timeline{"mappingsChanged"},
         DisconnectOutcome::Unmapped},
        {"a letter without connection",
         {std::nullopt, std::nullopt, std::string("W:")},
         Timeline{"cancel W", kUnableToDisconnect},
         DisconnectOutcome::Failed},
        {"an item without its colon names no letter",
         {std::nullopt, std::nullopt, std::string("X \\\\BOX-1\\USB")},
         Timeline{kUnableToDisconnect},
         DisconnectOutcome::Failed},
        {"neither a share row nor an item",
         {box, std::nullopt, std::nullopt},
         Timeline{},
         DisconnectOutcome::NoDriveLetter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        timeline.clear();
        drives.remote = {{'Z', "\\\\BOX-1\\HDD_1"}, {'X', "\\\\BOX-1\\USB"}};
        EXPECT_EQ(disconnect(c.request), c.outcome);
        EXPECT_EQ(timeline, c.expected);
    }
    EXPECT_EQ(reachable.callCount(), 0u) << "Disconnect probes no device";
}

}  // namespace
