// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "platform/network_stack.h"

namespace lumiscan::platform {

// IPv4 UDP over the Linux socket API.
//
// Linux delivers no group datagram to a socket bound to a unicast address,
// so the receive side of one local address is two sockets: one bound to the
// address itself (unicast replies) and one bound to the group with
// IP_MULTICAST_ALL off and membership on just that interface, so group
// datagrams of one LAN never show up on another LAN's entry.
class LinuxNetworkStack final : public NetworkStack {
public:
    bool start() override { return true; }
    void stop() override {}
    std::vector<LocalAddress> localAddresses() override;
    std::unique_ptr<SendSocket> openSendSocket(const LocalAddress& address) override;
    std::unique_ptr<ReceiveSocket> openReceiveSocket(const LocalAddress& address) override;
    [[nodiscard]] std::vector<PortConflict> portConflicts() const override { return conflicts_; }

private:
    std::vector<PortConflict> conflicts_;
};

}  // namespace lumiscan::platform
