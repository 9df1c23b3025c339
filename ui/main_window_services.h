// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/services.h"
#include "protocol/device_transactions.h"
#include "protocol/network_layer.h"
#include "protocol/shared_state.h"
#include "shares/mapped_drive_table.h"
#include "shares/reachability_check.h"
#include "ui/common/app_services.h"

namespace lumiscan::ui {

// The program's services for its window: the platform's side of every
// interface (made by the services main picked), the one SharedState of the
// run, the network layer and the flows built on them. Lives for the whole
// run, on the stack of main.
class MainWindowServices {
public:
    explicit MainWindowServices(platform::Services& platform);
    MainWindowServices(const MainWindowServices&) = delete;
    MainWindowServices& operator=(const MainWindowServices&) = delete;

    AppServices& appServices() { return services_; }
    // After startNetwork: the message for a window that can hear no box
    // because another program holds the protocol's port; empty otherwise.
    std::string portInUseWarning() const;
    NetworkLayer& network() { return network_; }
    platform::Clock& clock() { return *clock_; }

private:
    SharedState state_;
    std::unique_ptr<platform::NetworkStack> stack_;
    std::unique_ptr<platform::Clock> clock_;
    std::unique_ptr<platform::RandomSource> random_;
    // The answers' trace lines are for the command line; a window has no
    // console to show them on.
    std::unique_ptr<platform::Console> console_;
    NetworkLayer network_;
    DeviceTransactions transactions_;
    MappedDriveTable driveTable_;
    std::unique_ptr<platform::DriveConnections> drives_;
    std::unique_ptr<platform::SystemFacts> facts_;
    std::unique_ptr<platform::CommandStarter> commands_;
    std::unique_ptr<platform::BrowserRegistry> browser_;
    std::unique_ptr<platform::ConnectionTester> tester_;
    ReachabilityCheck reachability_;
    std::unique_ptr<platform::ShareFiles> shareFiles_;
    std::unique_ptr<platform::FirewallProbe> firewall_;
    AppServices services_;
};

}  // namespace lumiscan::ui
