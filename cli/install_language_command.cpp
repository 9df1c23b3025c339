// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cctype>
#include <iomanip>
#include <ostream>
#include <thread>

#include "cli/arguments.h"
#include "cli/cli_session.h"
#include "cli/command.h"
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
        const auto* payload = PayloadCatalogue::embedded().find(static_cast<unsigned>(file.resourceId));
        io_.out << "[" << (index + 1) << "/" << count << "] " << file.targetName << " ("
                << (payload ? payload->bytes.size() : 0) << " bytes)\n"
                << std::flush;
    }

private:
    CommandIo& io_;
};

class TerminalProgressBar final : public RestartProgressBar {
public:
    explicit TerminalProgressBar(std::ostream& out) : out_(out) {}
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
    int low_ = 1, high_ = 100, step_ = 1, position_ = 1;
};

int runInstallLanguage(const std::vector<std::string>& args, CommandIo& io) {
    Arguments parsed(args, {"--no-wait"}, {});
    const char* usage = "\nUsage: lumiscan-cli install-language IP LANGUAGE [--no-wait]\n";
    if (!parsed.ok() || parsed.positional().size() != 2) {
        io.err << "lumiscan-cli install-language: "
               << (parsed.ok() ? "needs the device's IP address and a language" : parsed.error()) << usage;
        return kExitUsage;
    }
    auto language = languageFromText(parsed.positional()[1]);
    if (!language) {
        io.err << "lumiscan-cli install-language: '" << parsed.positional()[1]
               << "' is not a language; 'lumiscan-cli languages' lists them (name, index or codepage)" << usage;
        return kExitUsage;
    }
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    auto& state = session.state;

    TerminalLanguageUi ui(io);
    io.err << "Checking the box's disk and codepage...\n";
    auto checks = runLanguagePrechecks(state, session.transactions(), session.clock, ui);
    if (checks.disk != DiskState::Ready) return kExitFailed;
    io.err << "The box uses codepage " << (state.codepage.empty() ? std::string("(no answer)") : terminalText(state.codepage.view()))
           << "; installing " << kLanguages[static_cast<std::size_t>(*language)].listText << ".\n";

    state.languageIndex = *language;
    auto shareFilesOwner = io.platform.makeShareFiles();
    platform::ShareFiles& shareFiles = *shareFilesOwner;
    const InstallServices services = embeddedInstallServices(state, shareFiles);
    auto report = runInstallSequence(state, session.transactions(), services, ui);
    if (report.noLanguageFiles) return kExitFailed;
    if (report.copyFailed) {
        if (report.generation == 0)
            io.err << "The box names its disk share '" << terminalText(state.sharename.view())
                   << "', which is neither HDD_1 nor HDD_a; nothing was copied.\n";
        else if (report.filesWritten == 0)
            io.err << "No file was written.\n";
        else
            io.err << report.filesWritten << " of " << report.fileCount
                   << " files were written before the failure; they stay on the box.\n";
        return kExitFailed;
    }
    io.out << "Installed " << report.fileCount << " files under " << report.targetFolder << "; codepage "
           << state.codepage.str() << (report.codepageConfirmed ? " set.\n" : " sent.\n");
    if (!report.codepageConfirmed)
        io.err << "The box did not confirm the codepage; it restarts with it all the same if it got the "
                  "request. 'lumiscan-cli status' shows the codepage once it is back.\n";
    if (parsed.has("--no-wait")) return kExitOk;

    // The box restarts now; the window waits a fixed 90 seconds and so do we.
    TerminalProgressBar bar(io.out);
    auto link = std::make_shared<RestartWaitLink>(bar, state.languageOutcome);
    std::thread worker([link, &session] { runRestartWorker(link, session.clock); });
    session.clock.sleepFor(RestartWaitTiming::kTimerPeriod);
    link->endWaitFromTimer();
    worker.join();
    io.out << "\nThe box has had its restart time; 'lumiscan-cli discover' shows whether it is back.\n";
    return kExitOk;
}

const RegisterCommand registration{Command{
    "install-language", "install-language IP LANGUAGE [--no-wait]",
    "Installs language support on the box at IP: checks that its disk is ready\n"
    "(up to 10 tries a second apart), copies the language's character-set files\n"
    "to the box's disk share, tells the box its new codepage and waits the 90\n"
    "seconds it takes to restart. LANGUAGE is the name (any case), the index 0 to 5\n"
    "or the codepage number; 'lumiscan-cli languages' lists them.\n\n"
    "Options:\n  --no-wait   end after setting the codepage instead of waiting for the restart\n\n"
    "Examples:\n  lumiscan-cli install-language 198.18.1.20 \"Traditional Chinese\"\n"
    "  lumiscan-cli install-language 198.18.1.20 866 --no-wait\n",
    runInstallLanguage}};

}  // namespace
}  // namespace lumiscan::cli
