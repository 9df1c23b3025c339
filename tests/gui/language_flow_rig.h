// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/shared_state.h"
#include "multilang/install_sequence.h"
#include "platform/browser_registry.h"
#include "platform/command_starter.h"
#include "platform/system_facts.h"
#include "protocol/device_transactions.h"
#include "protocol/network_layer.h"
#include "shares/mapped_drive_table.h"
#include "shares/reachability_check.h"
#include "tests/gui/gui_test_environment.h"
#include "tests/support/fake_device.h"
#include "tests/support/gated_connection_tester.h"
#include "tests/support/recording_console.h"
#include "tests/support/scripted_drive_connections.h"
#include "ui/common/app_services.h"

namespace lumiscan::ui::testing {

namespace fakes = ::lumiscan::testing;

// Starts nothing; remembers each command line and how many message boxes
// had been shown when it came.
class RecordingCommandStarter final : public platform::CommandStarter {
public:
    explicit RecordingCommandStarter(const ScriptedModalSeam& seam) : seam_(seam) {}
    std::uint32_t startCommand(const std::string& commandLine) override {
        started.push_back(commandLine);
        messageBoxesBefore.push_back(seam_.messageBoxes().size());
        return kStartedAbove + 1;
    }
    std::vector<std::string> started;
    std::vector<std::size_t> messageBoxesBefore;

private:
    const ScriptedModalSeam& seam_;
};

// Runs the event loop until no worker thread of the environment is left (a
// worker's last call to a bar may still wait for this thread); false if
// some are still running after a few seconds.
bool drainWorkers(DialogEnvironment& environment);

// A box on a fake LAN, selected, and every service the language flow acts
// through, with the dialogs' timers and pauses running `speedup` times
// faster. The payload writer records the paths it was given and fails the
// first `copiesToFail` writes.
struct LanguageFlowRig {
    static constexpr int kSpeedup = 1000;
    // Query and command codes as the box sees them.
    static constexpr auto kDiskState = static_cast<std::uint8_t>(wire::QueryCode::DiskState);
    static constexpr auto kCodepage = static_cast<std::uint8_t>(wire::QueryCode::Codepage);
    static constexpr auto kShareName = static_cast<std::uint8_t>(wire::QueryCode::ShareName);

    explicit LanguageFlowRig(int speedup = kSpeedup);
    // Waits for the restart wait's threads, which use the clock.
    ~LanguageFlowRig();

    int queriesSent(std::uint8_t subCode) const;
    // "code:text" of every command, in order.
    std::vector<std::string> commandsSent() const;

    GuiTestEnvironment gui;
    fakes::FakeClock networkClock;
    fakes::FakeNetwork network{networkClock};
    fakes::FixedRandomSource random;
    fakes::RecordingConsole console;
    NetworkLayer layer{network, networkClock, random};
    SharedState state;
    DeviceTransactions transactions{state, layer, console};
    int interfaceIndex = network.addInterface({198, 18, 1, 2});
    fakes::FakeDevice box{network, interfaceIndex, {198, 18, 1, 20}};

    std::vector<std::string> driveTimeline;
    fakes::ScriptedDriveConnections drives{driveTimeline};
    MappedDriveTable driveTable;
    struct : platform::SystemFacts {
        std::optional<platform::WindowsVersionRecord> windowsVersion() override { return std::nullopt; }
        std::string logonName() override { return "tester"; }
    } facts;
    struct : platform::BrowserRegistry {
        std::string readRegistryText(platform::RegistryRoot, const std::string&, const std::string&) override {
            return {};
        }
    } browser;
    RecordingCommandStarter commands{gui.seam};
    fakes::FixedConnectionTester tester{true};
    ReachabilityCheck reachability{state, tester, gui.clock};

    int copiesToFail = 0;
    std::vector<std::string> written;
    std::vector<int> plannedLanguages;

    AppServices services;
    LanguageFlowState& flow{services.window.language};
};

}  // namespace lumiscan::ui::testing
