// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/shared_state.h"
#include "platform/browser_registry.h"
#include "platform/command_starter.h"
#include "shares/drive_mapping.h"
#include "shares/reachability_check.h"

namespace lumiscan {

enum class WebLaunchOutcome {
    NothingSelected,  // "Please select a device to configure."
    DeviceGone,       // the reachability check gave up; the user was told
    Started,          // the first command line started
    FellBack,         // it could not run; "explorer http://..." was tried once
    NotStarted,       // it failed otherwise (no resources); nothing more tried
};

// What the first start was, for the command line's report.
struct WebLaunchResult {
    WebLaunchOutcome outcome = WebLaunchOutcome::NothingSelected;
    std::string commandLine;           // the first command line started
    std::uint32_t startResult = 0;     // its result
    std::uint32_t fallbackResult = 0;  // the explorer start's result, after FellBack
};

// Configuration: opens the selected box's web pages in the default browser.
class WebLaunch {
public:
    static constexpr const char* kBrowserKey = "Software\\Clients\\StartMenuInternet";
    // A command line is formed in 128 bytes with its terminator.
    static constexpr std::size_t kMaxCommandLineChars = 127;

    WebLaunch(SharedState& state, platform::BrowserRegistry& registry, platform::CommandStarter& starter,
              ReachabilityCheck& reachability);

    // `device`: the selected row of the device list, nothing without one.
    WebLaunchResult configure(const std::optional<DeviceRow>& device, ReachabilityUi& ui);

    // The first command line for the box at `ip`, from the registry.
    std::string browserCommandLine(const std::string& ip);

private:
    SharedState& state_;
    platform::BrowserRegistry& registry_;
    platform::CommandStarter& starter_;
    ReachabilityCheck& reachability_;
};

// "explorer http://IP": the desktop's own way to open a URL.
std::string explorerCommandLine(const std::string& ip);

}  // namespace lumiscan
