// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/network_stack.h"
#include "protocol/wire_format.h"
#include "tests/support/fake_clock.h"

namespace lumiscan::testing {

// A datagram that becomes readable on one interface at a given fake time.
struct Arrival {
    std::chrono::microseconds at{0};  // since the clock's start
    wire::Bytes bytes;
    bool failRead = false;  // the read of this one fails
};

// Fake sockets over a FakeClock. Waits advance the clock to the next
// arrival or by the whole timeout; every wait, read and send is counted.
// Each interface's sockets touch only that interface's record, so entries
// used from threads of their own (discovery, in the clock's lanes) do not
// meet, as long as onSend delivers only to the interface it is called for.
class FakeNetwork final : public platform::NetworkStack {
public:
    explicit FakeNetwork(FakeClock& clock) : clock_(clock) {}

    struct Interface {
        platform::LocalAddress local;
        std::deque<Arrival> inbox;
        std::vector<wire::Bytes> sent;
        std::vector<std::chrono::microseconds> sentAt;  // since the clock's start, one per send
        int waits = 0;
        int timedOutWaits = 0;
        int reads = 0;
        bool failSendSocket = false;
        bool failReceiveSocket = false;
    };

    // Adds a local address "a.b.c.d" of a /24 subnet; returns its index.
    int addInterface(std::array<std::uint8_t, 4> octets);
    Interface& interface(int index) { return interfaces_[static_cast<std::size_t>(index)]; }
    void deliver(int index, std::chrono::microseconds at, wire::Bytes bytes, bool failRead = false);
    // Called after each send with the interface index and the datagram, so a
    // test can answer like a device would.
    std::function<void(int, const wire::Bytes&)> onSend;

    bool startFails = false;
    bool started = false;
    bool stopped = false;

    bool start() override {
        started = true;
        return !startFails;
    }
    void stop() override { stopped = true; }
    std::vector<platform::LocalAddress> localAddresses() override;
    std::unique_ptr<platform::SendSocket> openSendSocket(const platform::LocalAddress& address) override;
    std::unique_ptr<platform::ReceiveSocket> openReceiveSocket(const platform::LocalAddress& address) override;

    FakeClock& clock() { return clock_; }
    std::chrono::microseconds sinceStart() const { return clock_.elapsed(); }

private:
    int indexOf(const platform::LocalAddress& address) const;

    FakeClock& clock_;
    std::deque<Interface> interfaces_;
};

}  // namespace lumiscan::testing
