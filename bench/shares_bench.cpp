// SPDX-License-Identifier: MIT
// Times Connect's check and record, and the reachability check, inside one
// process, for bench/shares_bench.py to set beside smbclient, gio and curl.
//
//   lumiscan-shares-bench connect RUNS \\HOST\SHARE [USER]   (password on stdin)
//   lumiscan-shares-bench reachability RUNS ADDRESS
//
// Prints one JSON object of seconds per run. Figures only.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "protocol/shared_state.h"
#include "platform/linux/linux_connection_tester.h"
#include "platform/linux/linux_drive_connections.h"
#include "platform/linux/smb_share_check.h"
#include "platform/linux/system_clock.h"
#include "shares/reachability_check.h"

using namespace lumiscan;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void printSeries(const char* name, const std::vector<double>& seconds, bool last) {
    std::printf("\"%s\": [", name);
    for (std::size_t i = 0; i < seconds.size(); ++i) std::printf("%s%.6f", i ? ", " : "", seconds[i]);
    std::printf("]%s", last ? "" : ", ");
}

class QuietUi final : public ReachabilityUi {
public:
    void showMessage(std::string_view text, std::string_view, MessageIcon) override {
        std::cerr << "lumiscan-shares-bench: " << text << "\n";
    }
    void refreshAfterDeviceGone() override {}
};

int benchConnect(int runs, const std::string& remoteName, const std::string& user) {
    std::string password;
    if (!user.empty()) std::getline(std::cin, password);
    char folder[] = "/tmp/lumiscan-shares-bench-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    // What one attempt of Connect costs: the share check and the record;
    // no desktop mount (gio mount is timed on its own).
    platform::LinuxDriveConnections drives(platform::DriveStore(std::string(folder) + "/drives"),
                                           std::make_unique<platform::SmbShareCheck>(), nullptr);
    std::vector<double> connect;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        bool ok = drives.addConnection('Z', remoteName, user, password);
        connect.push_back(secondsSince(start));
        if (!ok) {
            std::cerr << "lumiscan-shares-bench: the share refused the connection\n";
            std::filesystem::remove_all(folder);
            return 1;
        }
        drives.cancelConnection('Z');
    }
    std::filesystem::remove_all(folder);
    std::printf("{");
    printSeries("connect", connect, true);
    std::printf("}\n");
    return 0;
}

int benchReachability(int runs, const std::string& address) {
    SharedState state;
    platform::LinuxConnectionTester tester;
    platform::SystemClock clock;
    QuietUi ui;
    std::vector<double> check;
    std::vector<double> probe;
    {
        ReachabilityCheck reachability(state, tester, clock);
        for (int run = 0; run < runs; ++run) {
            state.selectedAddress = address;
            auto start = Clock::now();
            if (!reachability.checkSelectedDevice(ui)) return 1;
            check.push_back(secondsSince(start));
        }
    }
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        if (!tester.acceptsConnection(address, ReachabilityCheck::kWebPort, ReachabilityCheck::kConnectTimeout))
            return 1;
        probe.push_back(secondsSince(start));
    }
    std::printf("{");
    printSeries("check", check, false);
    printSeries("probe", probe, true);
    std::printf("}\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3) {
        int runs = std::atoi(args[1].c_str());
        if (runs < 1 || runs > 1000) runs = 1;
        if (args[0] == "connect") return benchConnect(runs, args[2], args.size() > 3 ? args[3] : "");
        if (args[0] == "reachability") return benchReachability(runs, args[2]);
    }
    std::cerr << "usage: lumiscan-shares-bench connect RUNS \\\\HOST\\SHARE [USER]\n"
                 "       lumiscan-shares-bench reachability RUNS ADDRESS\n";
    return 2;
}
