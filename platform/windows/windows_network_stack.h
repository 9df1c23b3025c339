// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "platform/network_stack.h"

namespace lumiscan::platform {

// IPv4 UDP over Windows Sockets.
//
// Windows hands group datagrams to a socket bound to a unicast address that
// joined the group on that address, so one receive socket per local address
// is enough: bound to the address and the protocol's port, with address
// reuse, as every older release of the utility did.
//
// The local addresses come from GetAdaptersAddresses, with the filter the
// Linux build applies (up, multicast-capable, IPv4, not loopback), rather
// than from resolving the host name: that list also holds adapters that are
// down, and it comes in no order the user can relate to an adapter.
class WindowsNetworkStack final : public NetworkStack {
public:
    ~WindowsNetworkStack() override;
    bool start() override;
    void stop() override;
    std::vector<LocalAddress> localAddresses() override;
    std::unique_ptr<SendSocket> openSendSocket(const LocalAddress& address) override;
    std::unique_ptr<ReceiveSocket> openReceiveSocket(const LocalAddress& address) override;

    // Receive sockets that could not be bound because another program holds
    // the port for itself (SO_EXCLUSIVEADDRUSE or a firewall's own binding).
    [[nodiscard]] std::vector<PortConflict> portConflicts() const override { return conflicts_; }

private:
    bool started_ = false;
    std::vector<PortConflict> conflicts_;
};

}  // namespace lumiscan::platform
