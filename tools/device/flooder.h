// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "protocol/wire_format.h"
#include "tools/device/device_options.h"
#include "tools/device/request_kind.h"

namespace lumiscan::device {

// One flood at a time: what it sends and when. It has no socket and reads
// no clock of its own, so the server decides where the datagrams go and a
// flood can be reasoned about alone. A flood ends at whichever bound comes
// first, its count or its time, and a trigger read while one runs is let go.
class Flooder {
public:
    using Clock = std::chrono::steady_clock;

    Flooder(FloodPlan plan, Octets ownAddress, IdentityBytes identity);

    // Starts a flood aimed at the sender of `request` when it is a trigger
    // and no flood runs. True when one started.
    bool trigger(const wire::ParsedRequest& request, RequestKind kind, Clock::time_point now);
    // A running flood follows the utility from request to request: what it
    // sends is aimed at the exchange that waits now, whatever set it off.
    void follow(const wire::ParsedRequest& request);

    [[nodiscard]] bool active() const { return active_; }
    // When the next datagram is due, or nothing while no flood runs.
    [[nodiscard]] std::optional<Clock::time_point> nextDue() const;
    // The datagrams due by `now`; the flood ends when a bound is reached.
    std::vector<wire::Bytes> due(Clock::time_point now);
    // Datagrams the current (or last) flood has handed out.
    [[nodiscard]] long sent() const { return sent_; }

private:
    [[nodiscard]] wire::Bytes datagram(long sequence) const;

    FloodPlan plan_;
    Octets ownAddress_{};
    IdentityBytes identity_{};
    bool active_ = false;
    Clock::time_point start_{};
    long sent_ = 0;
    wire::ClientId client_{};
    std::uint8_t awaitedOpcode_ = 0;
};

}  // namespace lumiscan::device
