// SPDX-License-Identifier: MIT
// Open file descriptors across many network starts and discoveries in one
// process: a socket left open on any path would show here long before a
// user's window ran out of descriptors. Run it only inside a lab namespace
// (tests/lab/fd_soak_lab.py does): its discoveries send real requests.
//
//   lumiscan_fd_soak --cycles N --discoveries M [--expect-devices K]
//
// Prints one "figure:" line per phase; exits 1 when a count differs.

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/linux/linux_network_stack.h"
#include "platform/linux/system_clock.h"
#include "platform/linux/system_random_source.h"
#include "protocol/device_list.h"
#include "protocol/discovery.h"
#include "protocol/network_layer.h"

namespace {

int openDescriptors() {
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(dir);
    return count - 1;  // the directory being read
}

long numberAfter(int argc, char** argv, const std::string& option, long fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (option == argv[i]) return std::strtol(argv[i + 1], nullptr, 10);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const long cycles = numberAfter(argc, argv, "--cycles", 1000);
    const long discoveries = numberAfter(argc, argv, "--discoveries", 1000);
    const long expectDevices = numberAfter(argc, argv, "--expect-devices", -1);
    lumiscan::platform::SystemClock clock;
    lumiscan::platform::SystemRandomSource random;
    bool ok = true;

    const int atStart = openDescriptors();
    int entries = 0;
    for (long i = 0; i < cycles; ++i) {
        lumiscan::platform::LinuxNetworkStack stack;
        lumiscan::NetworkLayer network(stack, clock, random);
        network.startNetwork();
        entries = network.interfaceTable().interfaceCount();
        network.stopNetwork();
    }
    const int afterCycles = openDescriptors();
    std::printf(
        "figure: fd soak: %ld network starts and stops on %d local address(es): %d descriptors before, %d after\n",
        cycles, entries, atStart, afterCycles);
    ok = ok && afterCycles == atStart;

    lumiscan::platform::LinuxNetworkStack stack;
    lumiscan::NetworkLayer network(stack, clock, random);
    network.startNetwork();
    const int running = openDescriptors();
    lumiscan::DeviceList devices;
    long fewest = -1, most = -1;
    for (long i = 0; i < discoveries; ++i) {
        lumiscan::discoverDevices(network, devices, 3, 3);
        const long found = devices.count();
        fewest = fewest < 0 ? found : std::min(fewest, found);
        most = std::max(most, found);
        if (expectDevices >= 0 && found != expectDevices) ok = false;
    }
    const int afterDiscoveries = openDescriptors();
    network.stopNetwork();
    const int atEnd = openDescriptors();
    std::printf(
        "figure: fd soak: %ld discoveries on %d local address(es), %ld to %ld devices each: "
        "%d descriptors before, %d after; %d after the network stopped (%d at start)\n",
        discoveries, network.interfaceTable().interfaceCount(), fewest, most, running, afterDiscoveries, atEnd,
        atStart);
    ok = ok && afterDiscoveries == running && atEnd == atStart;
    if (!ok) std::printf("fd soak: a descriptor count differs, or a discovery missed a device\n");
    return ok ? 0 : 1;
}
