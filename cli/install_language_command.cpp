// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cctype>
#include <iomanip>
#include <ostream>
#include <thread>

#include "cli/cli_session.h"
#include "cli/command_table.h"
#include "cli/terminal_messages.h"
#include "cli/terminal_text.h"
#include "multilang/install_sequence.h"
#include "multilang/language_prechecks.h"
#include "base/languages.h"
#include "multilang/payload/payload_catalogue.h"
#include "multilang/payload_transfer.h"
#include "multilang/restart_wait.h"

namespace lumiscan::cli {

namespace {

// The list text (any case), the index 0 to 5, or the codepage number.
std::optional<int> languageFromText(const std::string& text) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
        return out;
    };
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        if (lower(kLanguages[i].listText) == lower(text) || kLanguages[i].codepageText == text ||
            std::to_string(i) == text)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

class TerminalLanguageUi final : public LanguageFlowUi, public InstallSequenceUi {
public:
    explicit TerminalLanguageUi(CommandIo& io) : io_(io) {}
    void showMessage(std::string_view text, std::string_view caption, MessageIcon) override {
        printMessage(io_, text, caption);
    }
    void startCommand(const std::string& commandLine) override {
        // A terminal has no window to open the pages in; say where they are.
        const std::string prefix = "explorer ";
        std::string target = commandLine.rfind(prefix, 0) == 0 ? commandLine.substr(prefix.size()) : commandLine;
        io_.err << "Open " << target << " in a browser to format the drive on the box's pages.\n";
    }
    void endLoading() override {}
    void fileStarting(int index, int count, const InstallFile& file, const std::string&) override {
        if (!io_.chatty()) return;
        const auto* payload = PayloadCatalogue::embedded().find(static_cast<unsigned>(file.resourceId));
        io_.err << "[" << (index + 1) << "/" << count << "] " << file.targetName << " ("
                << (payload ? payload->bytes.size() : 0) << " bytes)\n"
                << std::flush;
    }

private:
    CommandIo& io_;
};

// Drawn only on a terminal's standard error: in a file or a pipe its frames
// would be ninety lines of noise.
class TerminalProgressBar final : public RestartProgressBar {
public:
    TerminalProgressBar(std::ostream& out, platform::Terminal& terminal) : out_(out), terminal_(terminal) {
        terminal_.setOpenLine(true);
    }
    ~TerminalProgressBar() override {
        out_ << "\n" << std::flush;
        terminal_.setOpenLine(false);
    }
    TerminalProgressBar(const TerminalProgressBar&) = delete;
    TerminalProgressBar& operator=(const TerminalProgressBar&) = delete;
    void setRange(int low, int high) override {
        low_ = low;
        high_ = high;
        position_ = low;
        draw();
    }
    void setStep(int step) override { step_ = step; }
    void stepIt() override {
        position_ = std::min(high_, position_ + step_);
        draw();
    }

private:
    void draw() {
        const int width = 40;
        int filled = high_ > low_ ? (position_ - low_) * width / (high_ - low_) : width;
        out_ << "\rRestarting [" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(width - filled), ' ') << "] " << std::setw(3) << position_ << "%"
             << std::flush;
    }
    std::ostream& out_;
    platform::Terminal& terminal_;
    int low_ = 1, high_ = 100, step_ = 1, position_ = 1;
};

// A bar that draws nothing, where no terminal shows one.
class SilentProgressBar final : public RestartProgressBar {
public:
    void setRange(int, int) override {}
    void setStep(int) override {}
    void stepIt() override {}
};

// After the restart time: the box should answer again, with the codepage
// it was given. A few rounds of discovery a few seconds apart, then it
// counts as not back.
constexpr int kRoundsAfterRestart = 6;
constexpr std::chrono::milliseconds kPauseBetweenRounds{5000};

int checkBoxIsBack(CliSession& session, const std::string& codepage) {
    const std::string ip = session.boxAddress();
    for (int round = 0; round < kRoundsAfterRestart; ++round) {
        if (round > 0) session.clock.sleepFor(kPauseBetweenRounds);
        session.discover();
        if (!session.state.findSelectedDevice()) continue;
        const auto answer = session.transactions().codepageQuery();
        if (!answer) continue;
        const std::string reported = answer->str();
        if (reported == codepage) {
            session.io.out << "The box at " << ip << " is back and uses codepage " << codepage << ".\n";
            return kExitOk;
        }
        session.io.err << "lumiscan-cli: the box at " << ip << " is back but reports codepage "
                       << terminalText(reported) << ", not " << codepage
                       << "; run the install again, or check its disk with 'lumiscan-cli status " << ip << "'\n";
        return kExitFailed;
    }
    session.io.err << "lumiscan-cli: the box at " << ip << " gave no answer after its restart time and "
                   << kRoundsAfterRestart * kPauseBetweenRounds.count() / 1000
                   << " s more; check that it is powered on, then 'lumiscan-cli status " << ip << "'\n";
    return kExitNotFound;
}

int runInstallLanguage(const Arguments& parsed, CommandIo& io) {
    const std::string usage = "\nUsage: lumiscan-cli " + usageLine(installLanguageCommand()) + "\n";
    auto language = languageFromText(parsed.positional()[1]);
    if (!language) {
        io.err << "lumiscan-cli install-language: '" << parsed.positional()[1]
               << "' is not a language; 'lumiscan-cli languages' lists them (name, index or codepage)" << usage;
        return kExitUsage;
    }
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    // The files go to the box's share, which is reached straight or not at all.
    if (int rc = session.checkLocalSubnet(); rc != kExitOk) return rc;
    auto& state = session.state;

    TerminalLanguageUi ui(io);
    if (io.chatty()) io.err << "Checking the box's disk and codepage...\n";
    LanguageFlowState flow;
    auto checks = runLanguagePrechecks(state, flow, session.transactions(), session.clock, ui);
    if (checks.disk != DiskState::Ready) return kExitFailed;
    if (io.chatty())
        io.err << "The box uses codepage "
               << (checks.codepage.empty() ? std::string("(no answer)") : terminalText(checks.codepage))
               << "; installing " << kLanguages[static_cast<std::size_t>(*language)].listText << ".\n";

    flow.languageIndex = *language;
    auto shareFilesOwner = io.platform.makeShareFiles();
    platform::ShareFiles& shareFiles = *shareFilesOwner;
    const InstallServices services = embeddedInstallServices(shareFiles);
    auto report = runInstallSequence(state, flow, session.transactions(), session.lanTexts, services, ui);
    if (report.noLanguageFiles) return kExitFailed;
    if (report.copyFailed) {
        if (report.generation == 0)
            io.err << "The box names its disk share '" << terminalText(report.shareName)
                   << "', which is neither HDD_1 nor HDD_a; nothing was copied.\n";
        else if (report.filesWritten == 0) io.err << "No file was written.\n";
        else
            io.err << report.filesWritten << " of " << report.fileCount
                   << " files were written before the failure; they stay on the box.\n";
        return kExitFailed;
    }
    io.out << "Installed " << report.fileCount << " files under " << report.targetFolder << "; codepage "
           << report.codepage << (report.codepageConfirmed ? " set.\n" : " sent.\n");
    if (!report.codepageConfirmed)
        io.err << "The box did not confirm the codepage; it restarts with it all the same if it got the "
                  "request. 'lumiscan-cli status' shows the codepage once it is back.\n";
    if (parsed.has("--no-wait")) return kExitOk;

    // The box restarts now; the window waits a fixed 90 seconds and so do we.
    const std::string codepage = report.codepage;
    {
        std::unique_ptr<RestartProgressBar> bar;
        if (io.progress) bar = std::make_unique<TerminalProgressBar>(*io.progress, io.platform.terminal());
        else bar = std::make_unique<SilentProgressBar>();
        if (!io.progress && io.chatty()) io.err << "Waiting 90 s while the box restarts...\n";
        auto link = std::make_shared<RestartWaitLink>(*bar, flow.outcome);
        std::thread worker([link, &session] { runRestartWorker(link, session.clock); });
        session.clock.sleepFor(RestartWaitTiming::kTimerPeriod);
        link->endWaitFromTimer();
        worker.join();
    }
    return checkBoxIsBack(session, codepage);
}

}  // namespace

Command installLanguageCommand() {
    return Command{
        "install-language",
        "install a language's character sets on the box",
        {kBoxArgument, {"LANGUAGE", "a language: its name, index 0 to 5 or codepage ('lumiscan-cli languages')"}},
        {{"--no-wait", "", "end after setting the codepage instead of waiting for the restart"}},
        "Installs language support on the box BOX: checks that its disk is ready\n"
        "(up to 10 tries a second apart), copies the language's character-set files\n"
        "to the box's disk share, tells the box its new codepage and waits the 90\n"
        "seconds it takes to restart, then checks that it answers again with the new\n"
        "codepage (exit 3 when it does not within 30 s more). LANGUAGE is the name (any\n"
        "case), the index 0 to 5 or the codepage number. The box must be on this PC's\n"
        "subnet. The restart bar is drawn only when standard error is a terminal.\n",
        "lumiscan-cli install-language 198.18.1.20 \"Traditional Chinese\"\n"
        "lumiscan-cli install-language 198.18.1.20 866 --no-wait\n",
        false,
        {},
        runInstallLanguage};
}

}  // namespace lumiscan::cli
