// SPDX-License-Identifier: MIT
#include "platform/linux/linux_services.h"

#include "platform/linux/admin_settings.h"
#include "platform/linux/config_directory.h"
#include "platform/linux/desktop_browser_registry.h"
#include "platform/linux/iconv_code_page_text.h"
#include "platform/linux/linux_connection_tester.h"
#include "platform/linux/linux_drive_connections.h"
#include "platform/linux/linux_firewall_probe.h"
#include "platform/linux/linux_network_stack.h"
#include "platform/linux/linux_system_facts.h"
#include "platform/linux/linux_tcp_connector.h"
#include "platform/linux/linux_terminal.h"
#include "platform/linux/smb_share_files.h"
#include "platform/linux/spawn_command_starter.h"
#include "platform/linux/stderr_console.h"
#include "platform/linux/system_clock.h"
#include "platform/linux/system_random_source.h"

namespace lumiscan::platform {

namespace {

class LinuxServices final : public Services {
public:
    std::unique_ptr<NetworkStack> makeNetworkStack() override { return std::make_unique<LinuxNetworkStack>(); }
    std::unique_ptr<Clock> makeClock() override { return std::make_unique<SystemClock>(); }
    std::unique_ptr<RandomSource> makeRandomSource() override { return std::make_unique<SystemRandomSource>(); }
    std::unique_ptr<Console> makeTraceConsole(bool enabled) override {
        return std::make_unique<StderrConsole>(enabled);
    }
    std::unique_ptr<DriveConnections> makeDriveConnections() override {
        return LinuxDriveConnections::forCurrentUser();
    }
    std::unique_ptr<SystemFacts> makeSystemFacts() override { return std::make_unique<LinuxSystemFacts>(); }
    std::unique_ptr<ConnectionTester> makeConnectionTester() override {
        return std::make_unique<LinuxConnectionTester>();
    }
    std::unique_ptr<BrowserRegistry> makeBrowserRegistry() override {
        return std::make_unique<DesktopBrowserRegistry>();
    }
    std::unique_ptr<CommandStarter> makeCommandStarter() override { return std::make_unique<SpawnCommandStarter>(); }
    std::unique_ptr<ShareFiles> makeShareFiles() override { return std::make_unique<SmbShareFiles>(); }
    std::unique_ptr<TcpConnector> makeTcpConnector() override { return std::make_unique<LinuxTcpConnector>(); }
    AdminCredentials loadAdminCredentials(std::ostream& warnings) override {
        return platform::loadAdminCredentials(warnings);
    }
    std::map<std::string, std::string> loadUserSettings() override { return readUserSettings(); }
    Terminal& terminal() override { return terminal_; }
    std::unique_ptr<FirewallProbe> makeFirewallProbe() override { return std::make_unique<LinuxFirewallProbe>(); }
    std::unique_ptr<CodePageText> makeCodePageText() override { return std::make_unique<IconvCodePageText>(); }
    HostCommands hostCommands() const override {
        return {"ip -4 addr", "ss -ulpn sport = :13579", "xdg-open", "install xdg-utils or set a default web browser"};
    }
    HostHelpTexts hostHelpTexts() const override {
        return {
            "The letter is remembered in the drive store; in a desktop session the\n"
            "share is also mounted so the file manager shows it.\n",
            "The letter leaves the drive store and, in a desktop session, its share is\n"
            "unmounted (unless another letter still uses it).\n",
            "the share, and where the share is mounted in the desktop session (\"-\" when it\n"
            "is not mounted, or there is no session). The letters are kept in the drive\n"
            "store, $XDG_CONFIG_HOME/lumiscan/drives (else ~/.config/lumiscan/drives).\n",
            "The browser is the desktop's default handler of http URLs (see 'xdg-settings\n"
            "get default-web-browser'); when its command cannot run, the URL goes to\n"
            "xdg-open instead.\n"};
    }

private:
    LinuxTerminal terminal_;
};

}  // namespace

std::unique_ptr<Services> makeLinuxServices() { return std::make_unique<LinuxServices>(); }

}  // namespace lumiscan::platform
