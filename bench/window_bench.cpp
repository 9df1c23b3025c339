// SPDX-License-Identifier: MIT
// lumiscan-window-bench [REFRESHES]: how long one paint-time refresh of the
// main window takes (26 letters read, the drive-letter list refilled, the
// share list of the selected row rebuilt), offscreen. Figures only.
//
// The window's network is a stack without addresses, so nothing is sent;
// one device row and its shares are put in place by hand after the
// window's own (empty) discovery.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/linux_drive_connections.h"
#include "platform/linux/linux_system_facts.h"
#include "platform/linux/smb_share_check.h"
#include "platform/linux/system_clock.h"
#include "platform/linux/system_random_source.h"
#include "platform/linux/stderr_console.h"
#include "protocol/device_transactions.h"
#include "ui/resources/control_ids.h"
#include "ui/resources/program_colors.h"
#include "ui/resources/program_resources.h"
#include "ui/resources/resource_ids.h"
#include "shares/reachability_check.h"
#include "ui/framework/qt/qt_backend.h"
#include "ui/framework/scripted_modal_seam.h"
#include "ui/main_dialog.h"

namespace {

using namespace lumiscan;
using Clock = std::chrono::steady_clock;

class NoAddresses final : public platform::NetworkStack {
public:
    bool start() override { return true; }
    void stop() override {}
    std::vector<platform::LocalAddress> localAddresses() override { return {}; }
    std::unique_ptr<platform::SendSocket> openSendSocket(const platform::LocalAddress&) override { return nullptr; }
    std::unique_ptr<platform::ReceiveSocket> openReceiveSocket(const platform::LocalAddress&) override {
        return nullptr;
    }
};

class MemoryDrives final : public platform::DriveConnections {
public:
    std::optional<std::string> connectionOf(char letter) override {
        auto found = remote.find(letter);
        return found == remote.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    platform::DriveType driveType(char letter) override {
        return remote.count(letter) ? platform::DriveType::Remote : platform::DriveType::NoRootDirectory;
    }
    bool addConnection(char, const std::string&, const std::string&, const std::string&) override { return false; }
    bool cancelConnection(char) override { return false; }
    std::map<char, std::string> remote;
};

class NeverReachable final : public platform::ConnectionTester {
public:
    bool acceptsConnection(const std::string&, std::uint16_t, std::chrono::milliseconds) override { return false; }
};

struct Figures {
    double medianMicros = 0;
    double p95Micros = 0;
    double meanMicros = 0;
};

Figures measure(ui::DialogEnvironment& environment, platform::DriveConnections& drives, int refreshes) {
    NoAddresses stack;
    platform::SystemClock clock;
    platform::SystemRandomSource random;
    platform::StderrConsole console(false);
    NetworkLayer network(stack, clock, random);
    SharedState state;
    DeviceTransactions transactions(state, network, console);
    MappedDriveTable table;
    platform::LinuxSystemFacts facts;
    NeverReachable tester;
    ReachabilityCheck reachability(state, tester, clock);
    struct NoStart final : platform::CommandStarter {
        std::uint32_t startCommand(const std::string&) override { return 0; }
    } commands;
    struct NoBrowser final : platform::BrowserRegistry {
        std::string readRegistryText(platform::RegistryRoot, const std::string&, const std::string&) override {
            return {};
        }
    } browser;
    ui::AppServices services{state,    network, transactions, table, drives, facts, clock,
                             commands, browser, reachability, {},    {},     {}};
    network.startNetwork();

    std::vector<double> micros;
    ui::MainDialog window(environment, services);
    ui::ScriptedModalSeam seam;
    environment.setModalSeam(&seam);
    seam.answerDialog(resources::kMainDialog, [&](ui::Dialog&) {
        ui::ListView& devices = window.listView(resources::kDeviceList);
        const int row = devices.insertRow(0, "OFFICE-NAS");
        devices.setItemText(row, 1, "198.18.1.20");
        devices.selectRow(row);
        state.shareList.fillFromAnswer("HDD_1:PUBLIC:USB_1:USB_2");
        for (int i = 0; i < refreshes; ++i) {
            const auto start = Clock::now();
            window.handlePaintRefresh();
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        window.endDialog(ui::kIdCancel);
    });
    window.doModal();
    environment.setModalSeam(nullptr);

    std::sort(micros.begin(), micros.end());
    Figures figures;
    figures.medianMicros = micros[micros.size() / 2];
    figures.p95Micros = micros[micros.size() * 95 / 100];
    double sum = 0;
    for (double m : micros) sum += m;
    figures.meanMicros = sum / static_cast<double>(micros.size());
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int refreshes = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    auto windows = ui::qt::makeQtWindowSystem(qtArgc, argv);
    resources::ProgramResources programResources;
    platform::SystemClock clock;
    ui::DialogEnvironment environment(*windows, programResources, clock);
    environment.setDialogColors(resources::kProgramDialogColors);

    MemoryDrives memory;
    memory.remote['X'] = "\\\\OFFICE-NAS\\HDD_1";
    memory.remote['Y'] = "\\\\198.18.1.20\\PUBLIC";
    memory.remote['Z'] = "\\\\OTHER\\media";

    const auto folder = std::filesystem::temp_directory_path() / ("lumiscan-window-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string storePath = (folder / "drives").string();
    {
        std::ofstream store(storePath);
        store << "X: \\\\OFFICE-NAS\\HDD_1\nY: \\\\198.18.1.20\\PUBLIC\nZ: \\\\OTHER\\media\n";
    }
    platform::LinuxDriveConnections linuxDrives(platform::DriveStore(storePath),
                                                std::make_unique<platform::SmbShareCheck>(), nullptr);

    const Figures inMemory = measure(environment, memory, refreshes);
    const Figures withStore = measure(environment, linuxDrives, refreshes);
    std::filesystem::remove_all(folder);

    std::printf("paint-time refresh, %d refreshes each, 4 shares on the selected row, 3 letters mapped\n", refreshes);
    std::printf("%-34s %10s %10s %10s\n", "drive letters from", "median", "p95", "mean");
    std::printf("%-34s %8.1f us %8.1f us %8.1f us\n", "memory (controls alone)", inMemory.medianMicros,
                inMemory.p95Micros, inMemory.meanMicros);
    std::printf("%-34s %8.1f us %8.1f us %8.1f us\n", "the Linux drive store (52 reads)", withStore.medianMicros,
                withStore.p95Micros, withStore.meanMicros);
    return 0;
}
