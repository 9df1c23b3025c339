// SPDX-License-Identifier: MIT
#pragma once

// The main window over fakes: a fake LAN whose boxes answer as the
// simulator does, drive letters, system facts, browser and command start
// that record what they are asked, and the real dialogs on the offscreen
// backend's window system.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/shared_state.h"
#include "platform/browser_registry.h"
#include "platform/command_starter.h"
#include "platform/drive_connections.h"
#include "platform/system_facts.h"
#include "protocol/device_transactions.h"
#include "protocol/network_layer.h"
#include "ui/resources/control_ids.h"
#include "ui/resources/resource_ids.h"
#include "shares/mapped_drive_table.h"
#include "shares/reachability_check.h"
#include "tests/gui/gui_test_environment.h"
#include "tests/support/fake_network.h"
#include "tests/support/gated_connection_tester.h"
#include "tests/support/recording_console.h"
#include "tests/support/stepping_clock.h"
#include "ui/common/app_services.h"
#include "ui/main_dialog.h"

namespace lumiscan::ui::testing {

using lumiscan::testing::FakeClock;
using lumiscan::testing::FakeNetwork;

// One box on the fake LAN: answers discovery with its own fields, the
// login by its password, the detail query with its shares, and the two
// address changes by taking the new address.
struct LanBox {
    LanBox(FakeNetwork& net, int interfaceIndex, std::array<std::uint8_t, 4> address, std::string name);

    std::array<std::uint8_t, 4> address;
    std::string name;
    std::string netmask = "255.255.255.0";
    std::string gateway = "198.18.1.254";
    char dhcp = '0';
    std::string shares = "HDD_1:PUBLIC";
    std::string adminPassword;
    bool answering = true;
    bool refuseDhcp = false;
    std::array<std::uint8_t, 4> dhcpAddress{198, 18, 1, 77};
    std::vector<wire::ParsedRequest> requests;

    int count(std::uint8_t opcode, int subCode = -1) const;
    std::string addressText() const;

private:
    void onRequest(const wire::Bytes& bytes);
    wire::DeviceId deviceId() const;
    FakeNetwork& net_;
    int interface_;
};

class FakeDrives final : public platform::DriveConnections {
public:
    std::optional<std::string> connectionOf(char letter) override;
    platform::DriveType driveType(char letter) override;
    bool addConnection(char letter, const std::string& remoteName, const std::string& user,
                       const std::string& password) override;
    bool cancelConnection(char letter) override;
    std::string mountNotice() const override { return notice; }

    std::map<char, std::string> remote;
    std::string notice;                              // what the platform says of a share it could not mount
    std::map<char, platform::DriveType> localTypes;  // letters in use by local drives
    bool addSucceeds = true;
    std::vector<std::string> calls;  // "add Z: \\host\share as user", "cancel Z:"
};

class FakeFacts final : public platform::SystemFacts {
public:
    std::optional<platform::WindowsVersionRecord> windowsVersion() override { return version; }
    std::string logonName() override { return logon; }

    std::optional<platform::WindowsVersionRecord> version;  // nothing: Linux
    std::string logon = "lumi";
};

class FakeBrowserRegistry final : public platform::BrowserRegistry {
public:
    std::string readRegistryText(platform::RegistryRoot, const std::string& subKey, const std::string&) override {
        auto found = values.find(subKey);
        return found != values.end() ? found->second : std::string();
    }
    std::map<std::string, std::string> values;
};

class FakeCommandStarter final : public platform::CommandStarter {
public:
    std::uint32_t startCommand(const std::string& commandLine) override {
        started.push_back(commandLine);
        return result;
    }
    std::vector<std::string> started;
    std::uint32_t result = 42;
};

// A connection test with a verdict the test may change between presses.
class SwitchableConnectionTester final : public platform::ConnectionTester {
public:
    bool acceptsConnection(const std::string& address, std::uint16_t, std::chrono::milliseconds) override {
        std::lock_guard lock(mutex_);
        addresses_.push_back(address);
        return reachable;
    }
    std::vector<std::string> addresses() {
        std::lock_guard lock(mutex_);
        return addresses_;
    }
    std::atomic<bool> reachable{true};

private:
    std::mutex mutex_;
    std::vector<std::string> addresses_;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest();

    // Adds a local address of the PC; returns its interface index.
    int addLocalAddress(std::array<std::uint8_t, 4> octets) { return net.addInterface(octets); }
    LanBox& addBox(int interfaceIndex, std::array<std::uint8_t, 4> address, std::string name);

    // Starts the network layer and runs the main window; `act` runs once
    // the window is up and the first discovery is done, and should end it
    // (the fixture ends it otherwise). Returns doModal's result.
    int runWindow(std::function<void(MainDialog&)> act);

    // Shortcuts into the open window.
    static int rowOf(MainDialog& window, const std::string& ip);
    static void clickDevice(MainDialog& window, const std::string& ip);
    static std::vector<std::vector<std::string>> rowsOf(ListView& list, int columns);
    static std::vector<std::string> itemsOf(ComboBox& combo);
    static std::string selectedItemOf(ComboBox& combo);
    static std::map<std::string, bool> deviceButtons(MainDialog& window);
    std::vector<std::string> messages() const;  // "Caption/icon: text"

    GuiTestEnvironment env;
    FakeClock clock;
    FakeNetwork net{clock};
    lumiscan::testing::FixedRandomSource random;
    lumiscan::testing::RecordingConsole console;
    NetworkLayer network{net, clock, random};
    SharedState state;
    DeviceTransactions transactions{state, network, console};
    MappedDriveTable driveTable;
    FakeDrives drives;
    FakeFacts facts;
    FakeCommandStarter commands;
    FakeBrowserRegistry browser;
    SwitchableConnectionTester tester;
    // Each look for the verdict after a sleep finds the probe done.
    lumiscan::testing::SteppingClock reachabilityClock;
    ReachabilityCheck reachability{state, tester, reachabilityClock};
    AppServices services;
    std::vector<std::unique_ptr<LanBox>> boxes;
};

std::string iconName(MessageBoxIcon icon);

}  // namespace lumiscan::ui::testing
