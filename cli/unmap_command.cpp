// SPDX-License-Identifier: MIT
#include <ostream>

#include "cli/command_table.h"
#include "cli/terminal_messages.h"
#include "shares/drive_mapping.h"

namespace lumiscan::cli {

namespace {

// Disconnect asks nothing and probes no box; only its messages show.
class CliDisconnectUi final : public DriveMappingUi {
public:
    explicit CliDisconnectUi(CommandIo& io) : io_(io) {}
    void showMessage(std::string_view text, std::string_view caption, MessageIcon) override {
        printMessage(io_, text, caption);
    }
    void refreshAfterDeviceGone() override {}
    std::optional<LoginCredentials> runShareLoginDialog() override { return std::nullopt; }

private:
    CommandIo& io_;
};

int runUnmap(const Arguments& parsed, CommandIo& io) {
    std::optional<char> letter;
    if (parsed.positional()[0].size() <= 2) {
        const std::string& word = parsed.positional()[0];
        letter = driveLetterOfItem(word.size() == 1 ? word + ":" : word);
    }
    if (!letter) {
        io.err << "lumiscan-cli unmap: '" << parsed.positional()[0]
               << "' is not a drive letter, such as Z or Z:\nUsage: lumiscan-cli unmap LETTER\n";
        return kExitUsage;
    }
    auto drives = io.platform.makeDriveConnections();
    SharedState state;
    auto facts = io.platform.makeSystemFacts();
    auto tester = io.platform.makeConnectionTester();
    auto clock = io.platform.makeClock();
    ReachabilityCheck reachability(state, *tester, *clock);
    DriveMapping mapping(state, *drives, *facts, reachability);
    CliDisconnectUi ui(io);
    DisconnectRequest request;
    request.driveItem = std::string(1, *letter) + ":";
    switch (mapping.disconnect(request, ui)) {
        case DisconnectOutcome::Unmapped: return kExitOk;
        case DisconnectOutcome::Failed:
            io.err << "'lumiscan-cli drives' lists the connected letters.\n";
            return kExitFailed;
        case DisconnectOutcome::NoDriveLetter: return kExitUsage;
    }
    return kExitFailed;
}

}  // namespace

Command unmapCommand() {
    return Command{"unmap",
                   "cancel a drive letter's connection",
                   {{"LETTER", "one drive letter, such as Z or Z:"}},
                   {},
                   "Cancels the connection of the drive letter LETTER, as the window's Disconnect\n"
                   "does with a letter chosen in the drive-letter list.\n"
                   "{unmap-letter}"
                   "Nothing is forced: a share with files open stays connected.\n"
                   "Fails when the letter has no connection.\n",
                   "lumiscan-cli unmap Z\nlumiscan-cli unmap Y:\n",
                   false,
                   {},
                   runUnmap};
}

}  // namespace lumiscan::cli
