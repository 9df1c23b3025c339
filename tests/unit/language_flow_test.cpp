// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <thread>

#include "multilang/install_sequence.h"
#include "multilang/language_prechecks.h"
#include "base/languages.h"
#include "multilang/restart_wait.h"
#include "tests/support/one_box_lan.h"

using namespace lumiscan;
using namespace lumiscan::testing;
using namespace std::chrono_literals;

namespace {

struct RecordingFlowUi final : LanguageFlowUi, InstallSequenceUi {
    std::vector<std::string> events;  // messages, commands and the loading end, in order
    void showMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
        events.push_back("message:" + std::string(text) + (caption.empty() ? "" : "|" + std::string(caption)) +
                         (icon == MessageIcon::None ? "" : "|icon"));
    }
    void startCommand(const std::string& commandLine) override { events.push_back("start:" + commandLine); }
    void endLoading() override { events.push_back("end loading"); }
};

struct FlowFixture : OneBoxLanTest {
    RecordingFlowUi ui;
    LanguageFlowState flow;
    LanPanelTexts typed;  // nothing typed in the LAN panel unless a test types
    std::vector<std::string> written;
    std::set<std::string> failingFiles;

    InstallServices services() {
        InstallServices s;
        s.planFor = [](int language, int generation) {
            InstallPlan plan;
            plan.codepageText = std::string(kLanguages[static_cast<std::size_t>(language)].codepageText);
            plan.files = {{151, "codepage.950"},
                          {generation == 1 ? 153 : 174, generation == 1 ? "nls_cp950.o" : "nls_cp950.ko"},
                          {156, "unicode_map.950"}};
            return plan;
        };
        s.writePayloadFile = [this](const std::string& type, int id, const std::string& path) {
            EXPECT_EQ(type, "Codepage");
            (void)id;
            for (const auto& f : failingFiles)
                if (path.size() >= f.size() && path.compare(path.size() - f.size(), f.size(), f) == 0) return false;
            written.push_back(path);
            return true;
        };
        return s;
    }
    std::vector<std::string> commandsSent() {
        std::vector<std::string> out;
        for (const auto& r : box.requests)
            if (r.opcode == wire::kCommand)
                out.push_back(std::to_string(r.subCode) + ":" + std::string(r.payload.begin(), r.payload.end()));
        return out;
    }
};

}  // namespace

TEST_F(FlowFixture, DiskStateAnswersDecideTheFlow) {
    struct Case {
        std::vector<std::string> answers;  // one per try; "" is silence
        DiskState disk;
        int queries;
        std::vector<std::string> events;
    } cases[] = {
        {{"1"},
         DiskState::NoDrive,
         1,
         {"message:No hard drives were detected.\nPlease verify that the hard drives are properly connected before "
          "continuing."}},
        {{"2"}, DiskState::NotFormatted, 1, {"message:Please format hard drive.", "start:explorer http://198.18.1.20"}},
        {{"4"}, DiskState::AlreadyEnabled, 1, {"message:Unicode language support is already enabled on this device"}},
        {{"0", "9", "x", "", "", "", "", "", "", ""},
         DiskState::NotSupported,
         10,
         {"message:Multi-language options are not supported on this device."}},
        {{"0", "", "3"}, DiskState::Ready, 3, {}},
    };
    for (const auto& c : cases) {
        ui.events.clear();
        flow.outcome = 0;
        box.answerSequence[11] = std::deque<std::string>(c.answers.begin(), c.answers.end());
        box.answers[9] = "950";
        auto start = clock.countSleeps(1000ms);
        auto outcome = runLanguagePrechecks(state, flow, tx, clock, ui);
        EXPECT_EQ(outcome.disk, c.disk);
        EXPECT_EQ(outcome.diskQueries, c.queries);
        EXPECT_EQ(ui.events, c.events);
        EXPECT_EQ(flow.outcome, c.disk == DiskState::Ready ? 0 : -1);
        EXPECT_EQ(clock.countSleeps(1000ms) - start, c.queries + outcome.codepageQueries);
    }
}

TEST_F(FlowFixture, CodepagePreselectsItsLanguage) {
    box.answers[11] = "3";
    struct Case {
        std::string codepage;
        int index;
        int queries;
    } cases[] = {{"950", 0, 1}, {"936", 1, 1}, {"866", 5, 1}, {"437", 2, 10}, {"", 2, 10}};
    for (const auto& c : cases) {
        if (c.codepage.empty()) box.answers.erase(9);
        else box.answers[9] = c.codepage;
        auto outcome = runLanguagePrechecks(state, flow, tx, clock, ui);
        EXPECT_EQ(outcome.preselectedIndex, c.index) << c.codepage;
        EXPECT_EQ(outcome.codepageQueries, c.queries) << c.codepage;
    }
}

TEST_F(FlowFixture, GenerationTwoInstallWritesUnderTheShareAsSpelledThenSetsTheCodepage) {
    box.answers[12] = "hdd_1";
    flow.languageIndex = 0;
    auto report = runInstallSequence(state, flow, tx, typed, services(), ui);
    EXPECT_EQ(report.generation, 2);
    EXPECT_EQ(report.shareNameQueries, 1);
    EXPECT_EQ(written, (std::vector<std::string>{"\\\\198.18.1.20\\hdd_1\\.systemfile\\.codepages\\codepage.950",
                                                 "\\\\198.18.1.20\\hdd_1\\.systemfile\\.codepages\\nls_cp950.ko",
                                                 "\\\\198.18.1.20\\hdd_1\\.systemfile\\.codepages\\unicode_map.950"}));
    EXPECT_EQ(commandsSent(), (std::vector<std::string>{"10:rw", "8:950"}));
    EXPECT_FALSE(flow.copyFailed);
    EXPECT_EQ(ui.events, (std::vector<std::string>{"end loading"}));
}

TEST_F(FlowFixture, ShareNameDecidesGenerationAndFolder) {
    struct Case {
        std::optional<std::string> answer;  // nothing: the box never answers
        int generation;
        int queries;
        std::string firstPath;
    } cases[] = {
        {"HDD_A", 1, 1, "\\\\198.18.1.20\\HDD_a\\.codepages\\codepage.950"},
        {std::nullopt, 1, 10, "\\\\198.18.1.20\\HDD_a\\.codepages\\codepage.950"},
        {"HDD_1", 2, 1, "\\\\198.18.1.20\\HDD_1\\.systemfile\\.codepages\\codepage.950"},
    };
    for (const auto& c : cases) {
        written.clear();
        box.requests.clear();
        if (c.answer) box.answers[12] = *c.answer;
        else box.answers.erase(12);
        // As a failed run before this one left it: each install says afresh.
        flow.copyFailed = true;
        auto report = runInstallSequence(state, flow, tx, typed, services(), ui);
        EXPECT_FALSE(flow.copyFailed);
        EXPECT_EQ(report.generation, c.generation);
        EXPECT_EQ(report.shareNameQueries, c.queries);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written[0], c.firstPath);
    }
}

TEST_F(FlowFixture, FailedCopiesAndUnknownSharesEndWithStopAndTheMessage) {
    struct Case {
        const char* what;
        std::string share;
        std::string failing;
        int written;
    } cases[] = {
        {"first copy fails", "HDD_1", "codepage.950", 0},
        {"last copy fails", "HDD_1", "unicode_map.950", 2},
        {"share the sequence does not know", "USB_1", "", 0},
    };
    for (const auto& c : cases) {
        written.clear();
        box.requests.clear();
        ui.events.clear();
        box.answers[12] = c.share;
        failingFiles = {};
        if (!c.failing.empty()) failingFiles.insert(c.failing);
        auto report = runInstallSequence(state, flow, tx, typed, services(), ui);
        EXPECT_TRUE(flow.copyFailed) << c.what;
        EXPECT_EQ(static_cast<int>(written.size()), c.written) << c.what;
        EXPECT_EQ(commandsSent(), (std::vector<std::string>{"10:rw", "13:stop"})) << c.what;
        EXPECT_EQ(ui.events, (std::vector<std::string>{"end loading", "message:Please check hard drives."})) << c.what;
        EXPECT_EQ(report.shareNameQueries, c.share == "USB_1" ? 10 : 1) << c.what;
    }
}

// The install's commands are built like any other: each carries the
// netmask and gateway the LAN panel last took, whether the install ends
// with set-codepage or with command 13.
TEST_F(FlowFixture, EveryCommandOfTheInstallCarriesTheTypedNetmaskAndGateway) {
    typed = LanPanelTexts{"198.18.1.30", "255.255.255.128", "198.18.1.126"};
    struct Case {
        const char* what;
        std::string failing;
        std::vector<std::string> commands;
        std::string report;  // the share name and codepage the report gives
    } cases[] = {
        {"a good install", "", {"10:rw", "8:950"}, "HDD_1 950"},
        {"a failed copy", "nls_cp950.ko", {"10:rw", "13:stop"}, "HDD_1 "},
    };
    for (const auto& c : cases) {
        box.requests.clear();
        box.answers[12] = "HDD_1";
        failingFiles = {};
        if (!c.failing.empty()) failingFiles.insert(c.failing);
        const auto report = runInstallSequence(state, flow, tx, typed, services(), ui);
        EXPECT_EQ(commandsSent(), c.commands) << c.what;
        for (const auto& r : box.requests) {
            if (r.opcode != wire::kCommand) continue;
            EXPECT_EQ(r.netmask, "255.255.255.128") << c.what << ", command " << int(r.subCode);
            EXPECT_EQ(r.gateway, "198.18.1.126") << c.what << ", command " << int(r.subCode);
        }
        EXPECT_EQ(report.shareName + " " + report.codepage, c.report) << c.what;
    }
}

TEST_F(FlowFixture, AFailedCopyWhoseCauseIsKnownSaysItUnderTheFixedText) {
    box.answers[12] = "HDD_1";
    failingFiles = {"codepage.950"};
    InstallServices s = services();
    s.lastCopyProblem = [] { return platform::ShareProblem::AccessDenied; };
    auto report = runInstallSequence(state, flow, tx, typed, s, ui);
    EXPECT_EQ(report.copyProblem, platform::ShareProblem::AccessDenied);
    ASSERT_EQ(ui.events.size(), 2u);
    // The share is named as the user can look for it: the box's address and
    // the share, not the file's whole path.
    EXPECT_EQ(ui.events[1].rfind("message:Please check hard drives.\n\\\\" + state.selectedAddress.str() +
                                     "\\HDD_1 does not let files be written",
                                 0),
              0u)
        << ui.events[1];
}

TEST_F(FlowFixture, ABuildWithoutLanguageFilesSaysSoAndLeavesTheBoxAlone) {
    box.answers[12] = "HDD_1";
    InstallServices none = services();
    none.carriesLanguageFiles = false;
    auto report = runInstallSequence(state, flow, tx, typed, none, ui);
    EXPECT_TRUE(report.noLanguageFiles);
    EXPECT_TRUE(flow.copyFailed);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(box.requests.empty());
    EXPECT_EQ(ui.events,
              (std::vector<std::string>{"end loading", "message:" + std::string(kNoLanguageFilesMessage) + "|icon"}));
}

namespace {
struct CountingBar final : RestartProgressBar {
    int low = 0, high = 0, step = 0, position = 0, steps = 0;
    void setRange(int l, int h) override {
        low = l;
        high = h;
        position = l;
    }
    void setStep(int s) override { step = s; }
    void stepIt() override {
        ++steps;
        position = std::min(high, position + step);
    }
};
}  // namespace

TEST(RestartWait, WorkerFillsTheBarAndEndsTheWait) {
    FakeClock clock;
    CountingBar bar;
    std::atomic<std::int32_t> outcome{-1};
    auto link = std::make_shared<RestartWaitLink>(bar, outcome);
    runRestartWorker(link, clock);
    EXPECT_EQ(bar.low, 1);
    EXPECT_EQ(bar.high, 100);
    EXPECT_EQ(bar.position, 100);
    EXPECT_EQ(bar.steps, 99);
    EXPECT_EQ(clock.countSleeps(900ms), 99);
    EXPECT_EQ(clock.elapsed(), 89100ms);
    EXPECT_EQ(outcome, 0);
}

TEST(RestartWait, TimerWinningTheRaceStillEndsWithOutcomeZeroAndLeavesTheBarAlone) {
    struct SlowClock final : platform::Clock {
        std::atomic<int> sleeps{0};
        TimePoint now() override { return {}; }
        void sleepFor(std::chrono::milliseconds) override {
            ++sleeps;
            std::this_thread::sleep_for(1ms);
        }
    } clock;
    auto bar = std::make_unique<CountingBar>();
    std::atomic<std::int32_t> outcome{-1};
    auto link = std::make_shared<RestartWaitLink>(*bar, outcome);
    std::thread worker([link, &clock] { runRestartWorker(link, clock); });
    while (clock.sleeps < 5) std::this_thread::yield();
    link->endWaitFromTimer();
    int stepsAtEnd = bar->steps;
    bar.reset();  // the dialog and its bar are gone; the worker must not notice them
    worker.join();
    EXPECT_EQ(outcome, 0);
    EXPECT_LT(stepsAtEnd, 99);
}

TEST(RestartWait, AWorkerFinishingAfterTheTimerWritesNothing) {
    FakeClock clock;
    CountingBar bar;
    std::atomic<std::int32_t> outcome{-1};
    auto link = std::make_shared<RestartWaitLink>(bar, outcome);
    link->endWaitFromTimer();
    outcome = -1;  // a new flow has begun and been cancelled
    link->finishedLastStep();
    EXPECT_EQ(outcome, -1);
}

TEST(Languages, AnswersReadLikeAtoi) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"3", 3}, {" 950x", 950}, {"", 0}, {"abc", 0}, {"-1", -1}, {"99999999999", 0}};
    for (const auto& c : cases) EXPECT_EQ(answerNumber(c.text), c.value) << c.text;
}
