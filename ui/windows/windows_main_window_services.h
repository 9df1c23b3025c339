// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "core/shared_state.h"
#include "platform/windows/windows_browser_registry.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_command_starter.h"
#include "platform/windows/windows_connection_tester.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_drive_connections.h"
#include "platform/windows/windows_network_stack.h"
#include "platform/windows/windows_random_source.h"
#include "platform/windows/windows_share_files.h"
#include "platform/windows/windows_system_facts.h"
#include "protocol/device_transactions.h"
#include "protocol/network_layer.h"
#include "shares/mapped_drive_table.h"
#include "shares/reachability_check.h"
#include "ui/app_services.h"

namespace lumiscan::ui {

// The program's services for its window on Windows: the Windows side of
// every platform interface, the one SharedState of the run, the network
// layer and the flows built on them. Lives for the whole run, on the stack
// of main.
class WindowsMainWindowServices {
public:
    WindowsMainWindowServices();
    WindowsMainWindowServices(const WindowsMainWindowServices&) = delete;
    WindowsMainWindowServices& operator=(const WindowsMainWindowServices&) = delete;

    AppServices& appServices() { return services_; }
    // After startNetwork: the message for a window that can hear no box
    // because another program holds the protocol's port; empty otherwise.
    std::string portInUseWarning() const;
    NetworkLayer& network() { return network_; }
    platform::Clock& clock() { return clock_; }

private:
    SharedState state_;
    platform::WindowsNetworkStack stack_;
    platform::WindowsClock clock_;
    platform::WindowsRandomSource random_;
    // The answers' trace lines are for the command line; a window has no
    // console to show them on.
    platform::WindowsConsole console_{false};
    NetworkLayer network_;
    DeviceTransactions transactions_;
    MappedDriveTable driveTable_;
    std::unique_ptr<platform::WindowsDriveConnections> drives_;
    platform::WindowsSystemFacts facts_;
    platform::WindowsCommandStarter commands_;
    platform::WindowsBrowserRegistry browser_;
    platform::WindowsConnectionTester tester_;
    ReachabilityCheck reachability_;
    platform::WindowsShareFiles shareFiles_;
    AppServices services_;
};

}  // namespace lumiscan::ui
