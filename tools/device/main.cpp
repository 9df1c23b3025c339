// SPDX-License-Identifier: MIT
// lumiscan-device: a simulated storage box for the lab LAN.

#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

#include "tools/device/device_interface.h"
#include "tools/device/device_options.h"
#include "tools/device/device_server.h"
#include "tools/device/request_log.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

using lumiscan::device::DeviceInterface;
using lumiscan::device::DeviceOptions;
using lumiscan::device::DeviceState;
using lumiscan::device::Octets;

// The box's replies must never reach a real network: every address it
// serves has to be a lab address of 198.18.0.0/15.
bool isLabAddress(const Octets& address) { return address[0] == 198 && (address[1] & 0xFE) == 18; }

DeviceState initialState(const DeviceOptions& options, const std::vector<DeviceInterface>& interfaces) {
    DeviceState state;
    const DeviceInterface* home = &interfaces.front();
    if (options.address) {
        for (const auto& item : interfaces) {
            if (item.address == *options.address) home = &item;
        }
    }
    state.address = options.address.value_or(home->address);
    state.identity = options.identity.value_or(lumiscan::device::IdentityBytes{
        0x02, 0x00, state.address[0], state.address[1], state.address[2], state.address[3]});
    state.netmask = options.netmask.value_or(lumiscan::wire::addressText(home->netmask));
    state.gateway = options.gateway;
    state.dhcp = options.dhcp;
    state.codepage = options.codepage;
    state.workgroup = options.workgroup;
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto outcome = lumiscan::device::parseDeviceOptions(args, std::cout, std::cerr);
    if (!outcome.options) return outcome.exitCode;
    const DeviceOptions& options = *outcome.options;

    if (options.exitWithParent) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() == 1) return 0;  // the parent is already gone
    }

    auto interfaces = lumiscan::device::listDeviceInterfaces(options.interfaces);
    if (interfaces.empty()) {
        std::cerr << "lumiscan-device: no up, multicast-capable IPv4 interface"
                  << (options.interfaces.empty() ? "" : " of the ones named by --interface")
                  << " in this network namespace; start it inside a lab namespace "
                     "(tools/lab/lumiscan-lab) whose interfaces are up\n";
        return 1;
    }
    for (const auto& item : interfaces) {
        if (!isLabAddress(item.address)) {
            std::cerr << "lumiscan-device: interface " << item.name << " has address "
                      << lumiscan::wire::addressText(item.address)
                      << ", outside the lab range 198.18.0.0/15; run the simulator only inside a lab "
                         "namespace (tools/lab/lumiscan-lab), never on a real network\n";
            return 1;
        }
    }

    lumiscan::device::RequestLog log(options.logPath);
    if (!log.ok()) {
        std::cerr << "lumiscan-device: cannot open the log file " << options.logPath
                  << " for appending; check that its folder exists and is writable\n";
        return 1;
    }

    // Stop signals are blocked except while the server waits, so a signal
    // that comes between two waits is not lost.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    try {
        DeviceState state = initialState(options, interfaces);
        lumiscan::device::DeviceServer server(options, std::move(interfaces), std::move(state), log);
        return server.run(waitMask, stopRequested);
    } catch (const std::runtime_error& e) {
        std::cerr << "lumiscan-device: " << e.what() << '\n';
        return 1;
    }
}
