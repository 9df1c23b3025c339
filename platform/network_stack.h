// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumiscan::platform {

// The protocol's multicast group and port, which every socket of a stack
// is set up for.
inline constexpr std::array<std::uint8_t, 4> kProtocolGroup = {224, 0, 0, 1};
inline constexpr std::uint16_t kProtocolPort = 13579;

// One IPv4 address of the PC, as the host lists it.
struct LocalAddress {
    std::array<std::uint8_t, 4> octets{};   // first octet of the dotted form first
    std::array<std::uint8_t, 4> netmask{};  // of its subnet; all zero when not known
    unsigned interfaceIndex = 0;            // kernel index of the interface carrying it
    std::string interfaceName;
};

// Requests leave through one of these: it sends to the protocol's multicast
// group out of the interface chosen right before the send.
class SendSocket {
public:
    virtual ~SendSocket() = default;
    virtual bool setMulticastInterface(const LocalAddress& address) = 0;
    virtual bool sendToGroup(std::span<const std::uint8_t> datagram) = 0;
};

// Replies arriving through one local address are read from one of these:
// both datagrams sent to that address and group datagrams arriving on its
// interface.
class ReceiveSocket {
public:
    virtual ~ReceiveSocket() = default;
    // Waits up to `timeout` for a datagram; true when one can be read.
    virtual bool waitReadable(std::chrono::microseconds timeout) = 0;
    // Reads one datagram into `buffer`; its size, or nothing when the read fails.
    virtual std::optional<std::size_t> read(std::span<std::uint8_t> buffer) = 0;
};

// The sockets library of the host.
class NetworkStack {
public:
    virtual ~NetworkStack() = default;
    // False when the library refuses to start; the program then ends with code 1.
    virtual bool start() = 0;
    virtual void stop() = 0;
    // Usable IPv4 addresses (up, running, multicast-capable, not loopback),
    // in the order the host gives them.
    virtual std::vector<LocalAddress> localAddresses() = 0;
    // Either may return null when the socket cannot be set up.
    virtual std::unique_ptr<SendSocket> openSendSocket(const LocalAddress& address) = 0;
    virtual std::unique_ptr<ReceiveSocket> openReceiveSocket(const LocalAddress& address) = 0;

    // A receive socket of one local address that could not be bound because
    // another program holds the protocol's port without sharing it.
    struct PortConflict {
        LocalAddress address;
        bool unicast = false;  // replies sent to the address itself go unheard
        bool group = false;    // replies sent to the group go unheard
    };
    // The conflicts met by openReceiveSocket so far, on a stack that can
    // tell them, so that the program can say who is in the way instead of
    // reporting an empty LAN.
    [[nodiscard]] virtual std::vector<PortConflict> portConflicts() const { return {}; }
};

}  // namespace lumiscan::platform
