// SPDX-License-Identifier: MIT
#include "tools/device/flooder.h"

#include <algorithm>
#include <string>

namespace lumiscan::device {

namespace {

// A stall of the server must not turn into one huge burst when it wakes.
constexpr int kMostTicksAtOnce = 10;

std::uint8_t awaitedReply(std::uint8_t requestOpcode) {
    switch (requestOpcode) {
        case wire::kDiscoveryRequest: return wire::kDiscoveryReply;
        case wire::kQuery: return wire::kQueryReply;
        default: return wire::kCommandReply;
    }
}

}  // namespace

Flooder::Flooder(FloodPlan plan, Octets ownAddress, IdentityBytes identity)
    : plan_(std::move(plan)), ownAddress_(ownAddress), identity_(identity) {}

bool Flooder::trigger(const wire::ParsedRequest& request, RequestKind kind, Clock::time_point now) {
    if (active_) return false;
    if (!plan_.triggers.empty() && plan_.triggers.count(kind) == 0) return false;
    active_ = true;
    start_ = now;
    sent_ = 0;
    client_ = request.client;
    awaitedOpcode_ = awaitedReply(request.opcode);
    return true;
}

void Flooder::follow(const wire::ParsedRequest& request) {
    if (!active_) return;
    client_ = request.client;
    awaitedOpcode_ = awaitedReply(request.opcode);
}

std::optional<Flooder::Clock::time_point> Flooder::nextDue() const {
    if (!active_) return std::nullopt;
    return start_ + std::chrono::milliseconds(sent_ / plan_.perMillisecond);
}

std::vector<wire::Bytes> Flooder::due(Clock::time_point now) {
    std::vector<wire::Bytes> out;
    if (!active_) return out;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
    if (elapsed >= plan_.duration) {
        active_ = false;
        return out;
    }
    const long ticks = static_cast<long>(elapsed.count()) + 1;
    const long target = std::min(plan_.maxCount, ticks * plan_.perMillisecond);
    const long most = static_cast<long>(kMostTicksAtOnce) * plan_.perMillisecond;
    while (sent_ < target && static_cast<long>(out.size()) < most) out.push_back(datagram(sent_++));
    if (sent_ >= plan_.maxCount) active_ = false;
    return out;
}

wire::Bytes Flooder::datagram(long sequence) const {
    wire::ClientId client = client_;
    wire::DeviceId id{};
    std::copy(identity_.begin(), identity_.end(), id.begin());
    std::copy(ownAddress_.begin(), ownAddress_.end(), id.begin() + 6);
    std::uint8_t opcode = awaitedOpcode_;

    switch (plan_.kind) {
        case FloodKind::OtherOpcode: {
            // Nothing the utility awaits, and nothing a box answers: queries
            // and commands of another copy for a DeviceId no box has, and
            // opcodes no layout knows.
            wire::ClientId other = client_;
            for (std::size_t i = 0; i < 6; ++i) other[i] = static_cast<std::uint8_t>(other[i] ^ 0xC3);
            wire::DeviceId nobody{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 198, 19, 255, 254};
            switch (sequence % 4) {
                case 0: return wire::buildQuery(other, nobody, wire::QueryCode::DiskState);
                case 1: return wire::buildCommand(other, nobody, wire::CommandCode::Command13, "", "", "stop");
                default: {
                    wire::Bytes unknown = wire::buildQueryReply(client, id, {});
                    unknown[0] = sequence % 4 == 2 ? 0x00 : 0xFF;
                    return unknown;
                }
            }
        }
        case FloodKind::ForeignClient:
            for (std::size_t i = 0; i < 6; ++i) client[i] = static_cast<std::uint8_t>(client[i] ^ 0x5A);
            break;
        case FloodKind::OtherAddress: {
            // 198.19.0.1 onwards: lab addresses no box of the lab has.
            const long n = sequence;
            id[6] = 198;
            id[7] = 19;
            id[8] = static_cast<std::uint8_t>((n / 254) % 256);
            id[9] = static_cast<std::uint8_t>(n % 254 + 1);
            break;
        }
    }

    const std::string name = "FLOOD-" + std::to_string(sequence);
    switch (opcode) {
        case wire::kDiscoveryReply: return wire::buildDiscoveryReply(client, id, '0', "255.255.0.0", "0.0.0.0", name);
        case wire::kExtendedDiscoveryReply:
            return wire::buildExtendedDiscoveryReply(client, id, '0', "255.255.0.0", "0.0.0.0", 3, 3, name);
        case wire::kQueryReply: {
            static constexpr std::uint8_t kAnswer[] = {'F', 'L', 'O', 'O', 'D'};
            return wire::buildQueryReply(client, id, wire::ByteView(kAnswer, sizeof kAnswer));
        }
        default: return wire::buildCommandReply(client, id);
    }
}

}  // namespace lumiscan::device
