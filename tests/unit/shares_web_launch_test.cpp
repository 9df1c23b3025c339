// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>

#include "shares/web_launch.h"
#include "tests/support/gated_connection_tester.h"
#include "tests/support/recording_shares_ui.h"
#include "tests/support/stepping_clock.h"

using namespace lumiscan;
using lumiscan::testing::FixedConnectionTester;
using lumiscan::testing::RecordingSharesUi;
using lumiscan::testing::SteppingClock;
using platform::CommandStarter;
using platform::RegistryRoot;
using Timeline = std::vector<std::string>;

namespace {

const std::string kBrowserKey = "Software\\Clients\\StartMenuInternet";

class TableRegistry final : public platform::BrowserRegistry {
public:
    std::string readRegistryText(RegistryRoot root, const std::string& subKey, const std::string& valueName) override {
        reads.push_back(subKey + (valueName.empty() ? "" : " value " + valueName) +
                        (root == RegistryRoot::LocalMachine ? "" : " (other root)"));
        auto it = values.find(subKey);
        return it == values.end() ? "" : it->second;
    }
    std::map<std::string, std::string> values;
    Timeline reads;
};

class ScriptedStarter final : public CommandStarter {
public:
    std::uint32_t startCommand(const std::string& commandLine) override {
        started.push_back(commandLine);
        return started.size() <= results.size() ? results[started.size() - 1] : 42;
    }
    std::vector<std::uint32_t> results;
    Timeline started;
};

struct WebLaunchFixture : ::testing::Test {
    SharedState state;
    TableRegistry registry;
    ScriptedStarter starter;
    FixedConnectionTester reachable{true};
    FixedConnectionTester unreachable{false};
    SteppingClock clock;
    Timeline timeline;
    RecordingSharesUi ui{timeline};
    std::optional<DeviceRow> row = DeviceRow{"BOX-1", "198.18.1.20"};

    WebLaunchResult configure(platform::ConnectionTester& tester) {
        ReachabilityCheck check(state, tester, clock);
        clock.duringSleep = [&](std::size_t) { check.joinProbes(); };
        WebLaunch launch(state, registry, starter, check);
        auto result = launch.configure(row, ui);
        clock.duringSleep = nullptr;
        return result;
    }
};

TEST_F(WebLaunchFixture, BrowserChoiceAndExplorerFallback) {
    const std::string url = "http://198.18.1.20";
    struct Case {
        const char* why;
        std::string browser;  // registry name; the command key holds "/opt/<browser>/bin/start --new"
        std::vector<std::uint32_t> results;
        Timeline started;
        WebLaunchOutcome outcome;
    };
    const Case cases[] = {
        {"IE in the name: the shell opens it", "IEXPLORE.EXE", {42}, {"explorer " + url}, WebLaunchOutcome::Started},
        {"IE anywhere in the name", "MSIE-6", {42}, {"explorer " + url}, WebLaunchOutcome::Started},
        {"lower-case ie is another browser",
         "lumie",
         {42},
         {"/opt/lumie/bin/start --new " + url},
         WebLaunchOutcome::Started},
        {"program not found",
         "lumie",
         {2, 2},
         {"/opt/lumie/bin/start --new " + url, "explorer " + url},
         WebLaunchOutcome::FellBack},
        {"path not found",
         "lumie",
         {3, 42},
         {"/opt/lumie/bin/start --new " + url, "explorer " + url},
         WebLaunchOutcome::FellBack},
        {"bad executable",
         "lumie",
         {11, 42},
         {"/opt/lumie/bin/start --new " + url, "explorer " + url},
         WebLaunchOutcome::FellBack},
        {"started: no fallback", "lumie", {32}, {"/opt/lumie/bin/start --new " + url}, WebLaunchOutcome::Started},
        {"31 is the last code of a failed start",
         "lumie",
         {31},
         {"/opt/lumie/bin/start --new " + url},
         WebLaunchOutcome::NotStarted},
        {"no resources: no fallback",
         "lumie",
         {0},
         {"/opt/lumie/bin/start --new " + url},
         WebLaunchOutcome::NotStarted},
        {"another small code: no fallback",
         "lumie",
         {5},
         {"/opt/lumie/bin/start --new " + url},
         WebLaunchOutcome::NotStarted},
        {"no default browser: the empty command fails, explorer follows",
         "",
         {2, 42},
         {" " + url, "explorer " + url},
         WebLaunchOutcome::FellBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        starter.started.clear();
        starter.results = c.results;
        registry.reads.clear();
        registry.values.clear();
        if (!c.browser.empty()) {
            registry.values[kBrowserKey] = c.browser;
            registry.values[kBrowserKey + "\\" + c.browser + "\\shell\\open\\command"] =
                "/opt/" + c.browser + "/bin/start --new";
        }
        auto result = configure(reachable);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(starter.started, c.started);
        const bool ieRule = c.browser.find("IE") != std::string::npos;
        Timeline expectedReads{kBrowserKey};
        if (!ieRule) expectedReads.push_back(kBrowserKey + "\\" + c.browser + "\\shell\\open\\command");
        EXPECT_EQ(registry.reads, expectedReads);
        EXPECT_TRUE(timeline.empty());
    }
}

TEST_F(WebLaunchFixture, CommandLineTooLongForItsBufferGoesToTheShellWhole) {
    const std::string command(119, 'c');  // the longest value the registry read gives
    registry.values[kBrowserKey] = "long";
    registry.values[kBrowserKey + "\\long\\shell\\open\\command"] = command;
    configure(reachable);
    EXPECT_EQ(starter.started, Timeline{"explorer http://198.18.1.20"});

    starter.started.clear();
    registry.values[kBrowserKey + "\\long\\shell\\open\\command"] = std::string(127 - 19, 'c');
    configure(reachable);
    EXPECT_EQ(starter.started, Timeline{std::string(108, 'c') + " http://198.18.1.20"});  // exactly 127
}

TEST_F(WebLaunchFixture, WithoutASelectedRowOnlyTheWarning) {
    row.reset();
    state.selectedAddress = "198.18.7.7";
    EXPECT_EQ(configure(reachable).outcome, WebLaunchOutcome::NothingSelected);
    EXPECT_EQ(timeline, Timeline{"message Warning/exclamation: Please select a device to configure."});
    EXPECT_EQ(reachable.callCount(), 0u);
    EXPECT_TRUE(starter.started.empty());
    EXPECT_EQ(state.selectedAddress, "198.18.7.7");
}

TEST_F(WebLaunchFixture, GoneDeviceStartsNoBrowser) {
    registry.values[kBrowserKey] = "lumie";
    EXPECT_EQ(configure(unreachable).outcome, WebLaunchOutcome::DeviceGone);
    EXPECT_EQ(timeline,
              (Timeline{"message Warning/exclamation: Device is no longer available.", "refreshAfterDeviceGone"}));
    EXPECT_EQ(unreachable.addresses, Timeline{"198.18.1.20"});
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(registry.reads.empty());
    EXPECT_EQ(state.selectedAddress, "198.18.1.20");
}

}  // namespace
