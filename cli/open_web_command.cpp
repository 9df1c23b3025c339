// SPDX-License-Identifier: MIT
#include <ostream>

#include "cli/cli_session.h"
#include "cli/command_table.h"
#include "cli/terminal_messages.h"
#include "shares/web_launch.h"

namespace lumiscan::cli {

namespace {

class CliWebLaunchUi final : public ReachabilityUi {
public:
    explicit CliWebLaunchUi(CliSession& session) : session_(session) {}
    void showMessage(std::string_view text, std::string_view caption, MessageIcon) override {
        if (text != kDeviceGoneText) printMessage(session_.io, text, caption);
    }
    void refreshAfterDeviceGone() override {
        stillAnswers = reportDeviceGone(session_, "its web pages may still be starting: try again in a minute");
    }
    bool stillAnswers = false;

private:
    CliSession& session_;
};

int runOpenWeb(const Arguments& parsed, CommandIo& io) {
    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    const std::string ip = session.boxAddress();
    if (int rc = session.checkLocalSubnet(); rc != kExitOk) return rc;
    const DeviceRecord* record = session.state.findSelectedDevice();
    DeviceRow device{record->name.str(), record->ip.str()};

    auto registry = io.platform.makeBrowserRegistry();
    auto starter = io.platform.makeCommandStarter();
    auto tester = io.platform.makeConnectionTester();
    ReachabilityCheck reachability(session.state, *tester, session.clock);
    WebLaunch launch(session.state, *registry, *starter, reachability);
    CliWebLaunchUi ui(session);

    auto result = launch.configure(device, ui);
    switch (result.outcome) {
        case WebLaunchOutcome::Started:
            io.out << "Opened http://" << ip << " with: " << result.commandLine << "\n";
            return kExitOk;
        case WebLaunchOutcome::FellBack:
            io.err << "The default browser's command could not run (" << result.startResult << "): '"
                   << result.commandLine << "'.\n";
            if (result.fallbackResult > platform::CommandStarter::kStartedAbove) {
                io.out << "Opened http://" << ip << " with: " << explorerCommandLine(ip) << "\n";
                return kExitOk;
            }
            io.err << io.platform.hostCommands().browserFallback << " could not run either (" << result.fallbackResult
                   << "); " << io.platform.hostCommands().browserAdvice << ".\n";
            return kExitFailed;
        case WebLaunchOutcome::NotStarted:
            io.err << "The browser could not be started (" << result.startResult
                   << "): the system is short of resources; close some programs and try again.\n";
            return kExitFailed;
        case WebLaunchOutcome::DeviceGone: return ui.stillAnswers ? kExitFailed : kExitNotFound;
        case WebLaunchOutcome::NothingSelected: return kExitUsage;
    }
    return kExitFailed;
}

}  // namespace

Command openWebCommand() {
    return Command{"open-web",
                   "open the box's web pages in the browser",
                   {kBoxArgument},
                   {},
                   "Opens the web configuration pages of the box BOX (http://IP) in the default\n"
                   "web browser, as the window's Configuration does: the box must be on this PC's\n"
                   "subnet and first accept a connection on its web port 80 within two seconds.\n"
                   "{default-browser}\n"
                   "Exit 1 when the box answers but its web port is closed, 3 when it is gone.\n",
                   "lumiscan-cli open-web 198.18.1.20\n",
                   false,
                   {},
                   runOpenWeb};
}

}  // namespace lumiscan::cli
