// SPDX-License-Identifier: MIT
#include "shares/web_launch.h"

namespace lumiscan {

namespace {

using platform::CommandStarter;
using platform::RegistryRoot;

bool couldNotRun(std::uint32_t result) {
    return result == CommandStarter::kProgramNotFound || result == CommandStarter::kPathNotFound ||
           result == CommandStarter::kBadExecutable;
}

}  // namespace

std::string explorerCommandLine(const std::string& ip) { return "explorer http://" + ip; }

WebLaunch::WebLaunch(SharedState& state, platform::BrowserRegistry& registry, platform::CommandStarter& starter,
                     ReachabilityCheck& reachability)
    : state_(state), registry_(registry), starter_(starter), reachability_(reachability) {}

std::string WebLaunch::browserCommandLine(const std::string& ip) {
    const std::string browser = registry_.readRegistryText(RegistryRoot::LocalMachine, kBrowserKey, "");
    // The shell's own browser registers under a name with "IE" in it and
    // is opened through the shell. Exact case on purpose: a name with a
    // lower-case "ie" in it is some other browser.
    if (browser.find("IE") != std::string::npos) return explorerCommandLine(ip);
    const std::string commandKey = std::string(kBrowserKey) + "\\" + browser + "\\shell\\open\\command";
    const std::string command = registry_.readRegistryText(RegistryRoot::LocalMachine, commandKey, "");
    std::string line = command + " http://" + ip;
    // Cutting the line would cut the URL and open some other page; the
    // shell's own handler opens the right one.
    if (line.size() > kMaxCommandLineChars) return explorerCommandLine(ip);
    return line;
}

WebLaunchResult WebLaunch::configure(const std::optional<DeviceRow>& device, ReachabilityUi& ui) {
    WebLaunchResult result;
    if (!device) {
        ui.showMessage("Please select a device to configure.", "Warning", MessageIcon::Exclamation);
        result.outcome = WebLaunchOutcome::NothingSelected;
        return result;
    }
    state_.selectedAddress = device->ip;
    if (!reachability_.checkSelectedDevice(ui)) {
        result.outcome = WebLaunchOutcome::DeviceGone;
        return result;
    }
    const std::string ip = state_.selectedAddress.str();
    result.commandLine = browserCommandLine(ip);
    result.startResult = starter_.startCommand(result.commandLine);
    if (couldNotRun(result.startResult)) {
        result.fallbackResult = starter_.startCommand(explorerCommandLine(ip));
        result.outcome = WebLaunchOutcome::FellBack;
    } else if (result.startResult > CommandStarter::kStartedAbove) {
        result.outcome = WebLaunchOutcome::Started;
    } else {
        result.outcome = WebLaunchOutcome::NotStarted;
    }
    return result;
}

}  // namespace lumiscan
