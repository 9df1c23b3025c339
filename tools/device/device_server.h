// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <csignal>
#include <optional>
#include <vector>

#include "tools/device/device_interface.h"
#include "tools/device/device_options.h"
#include "tools/device/device_socket.h"
#include "tools/device/flooder.h"
#include "tools/device/interface_address_mover.h"
#include "tools/device/request_log.h"
#include "tools/device/simulated_device.h"

namespace lumiscan::device {

// Runs one simulated box: reads every datagram on port 13579, lets the
// SimulatedDevice answer, and sends the replies when they are due.
class DeviceServer {
public:
    DeviceServer(const DeviceOptions& options, std::vector<DeviceInterface> interfaces, DeviceState initial,
                 RequestLog& log);

    // Serves until `stopRequested` is set by a signal handler, or until
    // --exit-after has passed. The stop signals must be blocked by the
    // caller; they are let through only while waiting, so none is missed.
    // Returns the program's exit code.
    int run(const sigset_t& waitMask, const volatile std::sig_atomic_t& stopRequested);

private:
    using Clock = std::chrono::steady_clock;

    struct PendingReply {
        Clock::time_point due;
        wire::Bytes datagram;
        Octets sender{};
        unsigned interfaceIndex = 0;
        std::optional<AddressChange> afterSend;
    };

    void handle(const ReceivedDatagram& datagram);
    void schedule(PendingReply reply);
    void sendDue();
    void send(const PendingReply& reply);
    void applyAddressChange(const AddressChange& change);
    void startFlood(const wire::ParsedRequest& request, RequestKind kind, const ReceivedDatagram& datagram);
    void sendFlood();
    [[nodiscard]] std::string interfaceName(unsigned index) const;

    DeviceOptions options_;
    std::vector<DeviceInterface> interfaces_;
    RequestLog& log_;
    SimulatedDevice device_;
    DeviceSocket socket_;
    InterfaceAddressMover mover_;
    std::vector<PendingReply> pending_;  // ordered by due time, then arrival

    // A flood goes where the request that set it off came from, by the
    // route replies take.
    std::optional<Flooder> flooder_;
    Octets floodTarget_{};
    unsigned floodInterface_ = 0;
    long floodSendFailures_ = 0;
    std::string floodError_;
};

}  // namespace lumiscan::device
