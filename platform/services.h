// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "platform/admin_credentials.h"
#include "platform/browser_registry.h"
#include "platform/code_page_text.h"
#include "platform/clock.h"
#include "platform/command_starter.h"
#include "platform/connection_tester.h"
#include "platform/console.h"
#include "platform/drive_connections.h"
#include "platform/firewall_probe.h"
#include "platform/network_stack.h"
#include "platform/random_source.h"
#include "platform/share_files.h"
#include "platform/system_facts.h"
#include "platform/tcp_connector.h"
#include "platform/terminal.h"

namespace lumiscan::platform {

// The system's own commands that messages point the user to.
struct HostCommands {
    const char* addressList;      // lists this PC's IPv4 addresses
    const char* portOwner;        // names the program holding the protocol's UDP port
    const char* browserFallback;  // takes the URL when the default browser's command cannot run
    const char* browserAdvice;    // what to do when neither could start
};

// Sentences of the command line's help that describe the host's side: where
// drive letters are kept, where the default browser is set.
struct HostHelpTexts {
    const char* mapLetter;       // what becomes of a mapped letter
    const char* unmapLetter;     // what becomes of an unmapped one
    const char* driveListing;    // what "drives" lists and from where
    const char* defaultBrowser;  // which browser "open-web" starts
};

// The host's side of every interface, made when a part of a program needs
// it (each call makes a new one). A program's main takes these from its
// platform's factory (platform/linux/linux_services.h) and hands them down;
// nothing else names a platform.
class Services {
public:
    virtual ~Services() = default;
    virtual std::unique_ptr<NetworkStack> makeNetworkStack() = 0;
    virtual std::unique_ptr<Clock> makeClock() = 0;
    virtual std::unique_ptr<RandomSource> makeRandomSource() = 0;
    // The answers' trace lines on the program's error output; a disabled
    // one drops them (a window has no console to show them on).
    virtual std::unique_ptr<Console> makeTraceConsole(bool enabled) = 0;
    // The user's own drive letters.
    virtual std::unique_ptr<DriveConnections> makeDriveConnections() = 0;
    virtual std::unique_ptr<SystemFacts> makeSystemFacts() = 0;
    virtual std::unique_ptr<ConnectionTester> makeConnectionTester() = 0;
    virtual std::unique_ptr<BrowserRegistry> makeBrowserRegistry() = 0;
    virtual std::unique_ptr<CommandStarter> makeCommandStarter() = 0;
    virtual std::unique_ptr<ShareFiles> makeShareFiles() = 0;
    // TCP connections with deadlines, for our own SMB1 client.
    virtual std::unique_ptr<TcpConnector> makeTcpConnector() = 0;
    // The administrator login of the user's configuration; why a setting
    // there was not taken goes to `warnings`.
    virtual AdminCredentials loadAdminCredentials(std::ostream& warnings) = 0;
    // The other "key = value" settings of the user's configuration (the
    // window's name-codepage); none where the platform keeps no such file.
    virtual std::map<std::string, std::string> loadUserSettings() { return {}; }
    virtual Terminal& terminal() = 0;
    // What the host's firewall does with the boxes' replies.
    virtual std::unique_ptr<FirewallProbe> makeFirewallProbe() = 0;
    // The host's converter of box texts from their codepage; none where the
    // host has no such tables (the texts then show by the plain rule).
    virtual std::unique_ptr<CodePageText> makeCodePageText() { return nullptr; }
    virtual HostCommands hostCommands() const = 0;
    virtual HostHelpTexts hostHelpTexts() const = 0;
};

}  // namespace lumiscan::platform
