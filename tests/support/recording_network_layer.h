// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "protocol/network_layer.h"

namespace lumiscan::testing {

// A network layer that records every exchange a transaction starts, with
// its request bytes and plan, and answers each from a queue of replies
// instead of polling sockets (an empty queue: no reply).
class RecordingNetworkLayer final : public NetworkLayer {
public:
    using NetworkLayer::NetworkLayer;

    struct Exchange {
        int interfaceIndex = 0;
        wire::Bytes request;
        int preSendCycles = 0;
        std::uint8_t awaitedOpcode = 0;
        std::optional<std::string> expectedAddress;  // copied: the plan's view dies with the call
        int countedCycles = 0;
    };
    std::vector<Exchange> exchanges;
    std::deque<wire::Bytes> replies;

    std::optional<wire::Bytes> exchange(int interfaceIndex, wire::ByteView request, const ExchangePlan& plan) override {
        Exchange e;
        e.interfaceIndex = interfaceIndex;
        e.request.assign(request.begin(), request.end());
        e.preSendCycles = plan.preSendCycles;
        e.awaitedOpcode = plan.awaitedOpcode;
        if (plan.expectedAddress) e.expectedAddress = std::string(*plan.expectedAddress);
        e.countedCycles = plan.countedCycles;
        exchanges.push_back(std::move(e));
        if (replies.empty()) return std::nullopt;
        wire::Bytes reply = std::move(replies.front());
        replies.pop_front();
        return std::optional<wire::Bytes>(std::move(reply));
    }
};

}  // namespace lumiscan::testing
