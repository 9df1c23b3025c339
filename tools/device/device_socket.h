// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "protocol/wire_format.h"
#include "tools/device/device_options.h"

namespace lumiscan::device {

struct ReceivedDatagram {
    wire::Bytes bytes;
    Octets source{};
    std::uint16_t sourcePort = 0;
    unsigned interfaceIndex = 0;  // the interface it came in on
};

// The box's one UDP socket: bound to 0.0.0.0:13579 and a member of
// 224.0.0.1 on each of its interfaces, so it reads group requests and
// datagrams sent to any of its addresses alike.
class DeviceSocket {
public:
    // Throws std::runtime_error with a message for the user when the port
    // cannot be bound.
    explicit DeviceSocket(const std::vector<unsigned>& interfaceIndexes);
    ~DeviceSocket();
    DeviceSocket(const DeviceSocket&) = delete;
    DeviceSocket& operator=(const DeviceSocket&) = delete;

    [[nodiscard]] int descriptor() const { return fd_; }
    // One waiting datagram, or nothing when none can be read.
    std::optional<ReceivedDatagram> receive();
    bool sendToGroup(const wire::Bytes& datagram, unsigned interfaceIndex, std::string& error);
    bool sendTo(const wire::Bytes& datagram, const Octets& address, std::string& error);

private:
    int fd_ = -1;
};

}  // namespace lumiscan::device
