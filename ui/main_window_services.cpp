// SPDX-License-Identifier: MIT
#include "ui/main_window_services.h"

#include <iostream>
#include <string>

#include "multilang/payload_transfer.h"
#include "protocol/firewall_hint.h"
#include "protocol/wire_format.h"

namespace lumiscan::ui {

MainWindowServices::MainWindowServices(platform::Services& platform)
    : stack_(platform.makeNetworkStack()),
      clock_(platform.makeClock()),
      random_(platform.makeRandomSource()),
      console_(platform.makeTraceConsole(false)),
      network_(*stack_, *clock_, *random_),
      transactions_(state_, network_, *console_),
      drives_(platform.makeDriveConnections()),
      facts_(platform.makeSystemFacts()),
      commands_(platform.makeCommandStarter()),
      browser_(platform.makeBrowserRegistry()),
      tester_(platform.makeConnectionTester()),
      reachability_(state_, *tester_, *clock_),
      shareFiles_(platform.makeShareFiles()),
      firewall_(platform.makeFirewallProbe()),
      services_{state_,
                network_,
                transactions_,
                driveTable_,
                *drives_,
                *facts_,
                *clock_,
                *commands_,
                *browser_,
                reachability_,
                embeddedInstallServices(*shareFiles_),
                platform.loadAdminCredentials(std::cerr),
                {}} {
    services_.firewallHint = [this] { return lumiscan::firewallHint(*firewall_, wire::kPort); };
}

std::string MainWindowServices::portInUseWarning() const {
    if (network_.receivingEntries() != 0 || stack_->portConflicts().empty()) {
        return {};
    }
    return "port " + std::to_string(wire::kPort) + " is in use by another program; close it and try again";
}

}  // namespace lumiscan::ui
