#pragma once

#include <memory>

#include "protocol/shared_state.h"
#include "platform/linux/desktop_browser_registry.h"
#include "platform/linux/linux_connection_tester.h"
#include "platform/linux/linux_drive_connections.h"
#include "platform/linux/linux_network_stack.h"
#include "platform/linux/linux_system_facts.h"
#include "platform/linux/smb_share_files.h"
#include "platform/linux/spawn_command_starter.h"
#include "platform/linux/stderr_console.h"
#include "platform/linux/system_clock.h"
#include "platform/linux/system_random_source.h"
#include "protocol/device_transactions.h"
#include "protocol/network_layer.h"
#include "shares/mapped_drive_table.h"
#include "shares/reachability_check.h"
#include "ui/common/app_services.h"

namespace lumiscan::ui {

// The program's services for its window: the Linux side of every
// platform interface, the one SharedState of the run, the network layer
// and the flows built on them. Lives for the whole run, on the stack of
// main.
class MainWindowServices {
public:
    MainWindowServices();
    MainWindowServices(const MainWindowServices&) = delete;
    MainWindowServices& operator=(const MainWindowServices&) = delete;

    AppServices& appServices() { return services_; }
    NetworkLayer& network() { return network_; }
    platform::Clock& clock() { return clock_; }

private:
    SharedState state_;
    platform::LinuxNetworkStack stack_;
    platform::SystemClock clock_;
    platform::SystemRandomSource random_;
    // The answers' trace lines are for the command line; a window has no
    // console to show them on.
    platform::StderrConsole console_{false};
    NetworkLayer network_;
    DeviceTransactions transactions_;
    MappedDriveTable driveTable_;
    std::unique_ptr<platform::LinuxDriveConnections> drives_;
    platform::LinuxSystemFacts facts_;
    platform::SpawnCommandStarter commands_;
    platform::DesktopBrowserRegistry browser_;
    platform::LinuxConnectionTester tester_;
    ReachabilityCheck reachability_;
    platform::SmbShareFiles shareFiles_;
    AppServices services_;
};

}  // namespace lumiscan::ui
