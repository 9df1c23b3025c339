// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "platform/network_stack.h"
#include "platform/random_source.h"
#include "protocol/interface_table.h"
#include "protocol/wire_format.h"

namespace lumiscan {

// What one request-reply exchange waits for; the device transactions give
// the values.
struct ExchangePlan {
    int preSendCycles = 0;           // 0 or 11: drain what waits before sending
    std::uint8_t awaitedOpcode = 0;  // 4 for queries, 6 for commands
    std::optional<std::string_view> expectedAddress;
    int countedCycles = 11;  // 11, 21 or 101
};

// The sockets of every local address, the ClientId of this run, and the
// exchange procedure every device transaction uses.
class NetworkLayer {
public:
    static constexpr std::chrono::microseconds kCycleWait{10'000};
    static constexpr std::chrono::milliseconds kCyclePause{100};

    NetworkLayer(platform::NetworkStack& stack, platform::Clock& clock, platform::RandomSource& random);
    virtual ~NetworkLayer();
    NetworkLayer(const NetworkLayer&) = delete;
    NetworkLayer& operator=(const NetworkLayer&) = delete;

    // False when the sockets library refuses to start (the program then
    // exits with code 1). No usable address is not a failure: the table is
    // simply empty.
    bool startNetwork();
    void stopNetwork();
    [[nodiscard]] bool running() const { return running_; }

    [[nodiscard]] const InterfaceTable& interfaceTable() const { return table_; }
    [[nodiscard]] const wire::ClientId& clientId() const { return clientId_; }
    [[nodiscard]] platform::Clock& clock() { return clock_; }

    // Sends one request out of entry i and polls for its reply. Returns the
    // accepted datagram or nothing after the counted cycles. Virtual so a
    // test can record the exchange each transaction asks for.
    virtual std::optional<wire::Bytes> exchange(int interfaceIndex, wire::ByteView request, const ExchangePlan& plan);

    // Building blocks shared with discovery.
    bool sendToGroup(int interfaceIndex, wire::ByteView datagram);
    enum class Poll { Nothing, ReadFailed, Datagram };
    // One wait of up to `wait` for entry i; on a datagram, `out` holds it.
    // Calls for different entries may run on different threads at once:
    // they share nothing but the clock.
    Poll pollOnce(int interfaceIndex, std::chrono::microseconds wait, wire::Bytes& out);

    // Reads and drops what waits on entry i, and what arrives within
    // `window`: a device's late or repeated answer to an earlier request
    // must not pass for the reply to the next one. Returns how many were
    // dropped.
    int discardWaiting(int interfaceIndex, std::chrono::microseconds window = std::chrono::microseconds(0));
    // Most datagrams one discardWaiting reads: more than a receive buffer
    // holds, and a socket that never runs dry cannot keep it going.
    static constexpr int kMostDiscarded = 512;

    // Entries whose receive socket could be set up. None while there are
    // entries means nothing can be heard: another program holds the port.
    [[nodiscard]] int receivingEntries() const;

    // Nominal longest wait of an exchange when nothing acceptable arrives.
    static std::chrono::milliseconds nominalLongestWait(int countedCycles, int preSendCycles);

private:
    platform::NetworkStack& stack_;
    platform::Clock& clock_;
    platform::RandomSource& random_;
    InterfaceTable table_;
    wire::ClientId clientId_{};
    bool running_ = false;
    wire::Bytes buffer_;
};

}  // namespace lumiscan
