// SPDX-License-Identifier: MIT
#pragma once

// The system services the CLI's commands build on, by the system the
// program is built for. Both sides offer the same shapes: the commands name
// host:: types only.

#ifdef _WIN32
#include "platform/windows/windows_admin_settings.h"
#include "platform/windows/windows_browser_registry.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_command_starter.h"
#include "platform/windows/windows_connection_tester.h"
#include "platform/windows/windows_drive_connections.h"
#include "platform/windows/windows_firewall_probe.h"
#include "platform/windows/windows_network_stack.h"
#include "platform/windows/windows_random_source.h"
#include "platform/windows/windows_share_files.h"
#include "platform/windows/windows_system_facts.h"
#else
#include "platform/linux/admin_settings.h"
#include "platform/linux/desktop_browser_registry.h"
#include "platform/linux/linux_connection_tester.h"
#include "platform/linux/linux_drive_connections.h"
#include "platform/linux/linux_firewall_probe.h"
#include "platform/linux/linux_network_stack.h"
#include "platform/linux/linux_system_facts.h"
#include "platform/linux/smb_share_files.h"
#include "platform/linux/spawn_command_starter.h"
#include "platform/linux/system_clock.h"
#include "platform/linux/system_random_source.h"
#endif

namespace lumiscan::cli::host {

// The system's own commands the messages point to.
#ifdef _WIN32
inline constexpr const char* kAddressListCommand = "ipconfig";
inline constexpr const char* kPortOwnerCommand = "netstat -ano -p udp";
#else
inline constexpr const char* kAddressListCommand = "ip -4 addr";
inline constexpr const char* kPortOwnerCommand = "ss -ulpn sport = :13579";
#endif

#ifdef _WIN32
using NetworkStack = platform::WindowsNetworkStack;
using Clock = platform::WindowsClock;
using RandomSource = platform::WindowsRandomSource;
using DriveConnections = platform::WindowsDriveConnections;
using SystemFacts = platform::WindowsSystemFacts;
using ConnectionTester = platform::WindowsConnectionTester;
using BrowserRegistry = platform::WindowsBrowserRegistry;
using CommandStarter = platform::WindowsCommandStarter;
using ShareFiles = platform::WindowsShareFiles;
using FirewallProbe = platform::WindowsFirewallProbe;
#else
using NetworkStack = platform::LinuxNetworkStack;
using Clock = platform::SystemClock;
using RandomSource = platform::SystemRandomSource;
using DriveConnections = platform::LinuxDriveConnections;
using SystemFacts = platform::LinuxSystemFacts;
using ConnectionTester = platform::LinuxConnectionTester;
using BrowserRegistry = platform::DesktopBrowserRegistry;
using CommandStarter = platform::SpawnCommandStarter;
using ShareFiles = platform::SmbShareFiles;
using FirewallProbe = platform::LinuxFirewallProbe;
#endif

}  // namespace lumiscan::cli::host
