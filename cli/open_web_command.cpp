// SPDX-License-Identifier: MIT
#include <ostream>

#include "cli/arguments.h"
#include "cli/cli_session.h"
#include "cli/command.h"
#include "cli/terminal_messages.h"
#include "shares/web_launch.h"

namespace lumiscan::cli {

namespace {

class CliWebLaunchUi final : public ReachabilityUi {
public:
    explicit CliWebLaunchUi(CliSession& session) : session_(session) {}
    void showMessage(std::string_view text, std::string_view caption, MessageIcon) override {
        printMessage(session_.io, text, caption);
    }
    void refreshAfterDeviceGone() override {
        reportDeviceGone(session_, "its web pages may still be starting: try again in a minute.");
    }

private:
    CliSession& session_;
};

int runOpenWeb(const std::vector<std::string>& args, CommandIo& io) {
    Arguments parsed(args, {}, {});
    if (!parsed.ok() || parsed.positional().size() != 1) {
        io.err << "lumiscan-cli open-web: " << (parsed.ok() ? "needs the device's IP address" : parsed.error())
               << "\nUsage: lumiscan-cli open-web IP\n";
        return kExitUsage;
    }
    const std::string& ip = parsed.positional()[0];
    CliSession session(io);
    if (int rc = session.selectDevice(ip); rc != kExitOk) return rc;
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
            io.err << io.platform.hostCommands().browserFallback << " could not run either ("
                   << result.fallbackResult << "); " << io.platform.hostCommands().browserAdvice << ".\n";
            return kExitFailed;
        case WebLaunchOutcome::NotStarted:
            io.err << "The browser could not be started (" << result.startResult
                   << "): the system is short of resources; close some programs and try again.\n";
            return kExitFailed;
        case WebLaunchOutcome::DeviceGone: return kExitNotFound;
        case WebLaunchOutcome::NothingSelected: return kExitUsage;
    }
    return kExitFailed;
}

const RegisterCommand registration{Command{
    "open-web", "open-web IP",
    "Opens the web configuration pages of the box at IP (http://IP) in the default\n"
    "web browser, as the window's Configuration does: the box must be on this PC's\n"
    "subnet and first accept a connection on its web port 80 within two seconds.\n"
    "{default-browser}\n"
    "Examples:\n  lumiscan-cli open-web 198.18.1.20\n",
    runOpenWeb}};

}  // namespace
}  // namespace lumiscan::cli
