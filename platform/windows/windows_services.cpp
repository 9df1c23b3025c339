// SPDX-License-Identifier: MIT
#include "platform/windows/windows_services.h"

#include "platform/windows/windows_admin_settings.h"
#include "platform/windows/windows_browser_registry.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_code_page_text.h"
#include "platform/windows/windows_command_starter.h"
#include "platform/windows/windows_connection_tester.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_drive_connections.h"
#include "platform/windows/windows_firewall_probe.h"
#include "platform/windows/windows_network_stack.h"
#include "platform/windows/windows_random_source.h"
#include "platform/windows/windows_share_files.h"
#include "platform/windows/windows_system_facts.h"
#include "platform/windows/windows_tcp_connector.h"
#include "platform/windows/windows_terminal.h"

namespace lumiscan::platform {

namespace {

class WindowsServices final : public Services {
public:
    std::unique_ptr<NetworkStack> makeNetworkStack() override { return std::make_unique<WindowsNetworkStack>(); }
    std::unique_ptr<Clock> makeClock() override { return std::make_unique<WindowsClock>(); }
    std::unique_ptr<RandomSource> makeRandomSource() override { return std::make_unique<WindowsRandomSource>(); }
    std::unique_ptr<Console> makeTraceConsole(bool enabled) override {
        return std::make_unique<WindowsConsole>(enabled);
    }
    std::unique_ptr<DriveConnections> makeDriveConnections() override {
        return WindowsDriveConnections::forCurrentUser();
    }
    std::unique_ptr<SystemFacts> makeSystemFacts() override { return std::make_unique<WindowsSystemFacts>(); }
    std::unique_ptr<ConnectionTester> makeConnectionTester() override {
        return std::make_unique<WindowsConnectionTester>();
    }
    std::unique_ptr<BrowserRegistry> makeBrowserRegistry() override {
        return std::make_unique<WindowsBrowserRegistry>();
    }
    std::unique_ptr<CommandStarter> makeCommandStarter() override { return std::make_unique<WindowsCommandStarter>(); }
    std::unique_ptr<ShareFiles> makeShareFiles() override { return std::make_unique<WindowsShareFiles>(); }
    std::unique_ptr<TcpConnector> makeTcpConnector() override { return std::make_unique<WindowsTcpConnector>(); }
    AdminCredentials loadAdminCredentials(std::ostream& warnings) override {
        return platform::loadAdminCredentials(warnings);
    }
    Terminal& terminal() override { return terminal_; }
    std::unique_ptr<FirewallProbe> makeFirewallProbe() override { return std::make_unique<WindowsFirewallProbe>(); }
    std::unique_ptr<CodePageText> makeCodePageText() override { return std::make_unique<WindowsCodePageText>(); }
    HostCommands hostCommands() const override {
        return {"ipconfig", "netstat -ano -p udp", "explorer",
                "set a default web browser in Windows' settings (Default apps)"};
    }
    HostHelpTexts hostHelpTexts() const override {
        // The map help puts the first sentence behind "this LAN. ": its
        // first line is kept short enough for 80 columns there.
        return {
            "The letter is a Windows network drive, kept in the user's profile so\n"
            "that it comes back at the next logon.\n",
            "The letter's network drive goes, also from the user's profile.\n",
            "and the share, as Windows' network drives name them (no mount: \"-\", null in\n"
            "JSON).\n",
            "The browser is the default one the registry names\n"
            "(HKLM\\Software\\Clients\\StartMenuInternet); when its command cannot run, the\n"
            "URL goes to explorer instead.\n"};
    }

private:
    WindowsTerminal terminal_;
};

}  // namespace

std::unique_ptr<Services> makeWindowsServices() {
    useUtf8ConsoleOutput();
    return std::make_unique<WindowsServices>();
}

}  // namespace lumiscan::platform
