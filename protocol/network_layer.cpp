// SPDX-License-Identifier: MIT
#include "protocol/network_layer.h"

#include <algorithm>

#include "protocol/client_id.h"

namespace lumiscan {

NetworkLayer::NetworkLayer(platform::NetworkStack& stack, platform::Clock& clock, platform::RandomSource& random)
    : stack_(stack), clock_(clock), random_(random) {
    buffer_.resize(wire::kMaxDatagram + 1);
}

NetworkLayer::~NetworkLayer() { stopNetwork(); }

bool NetworkLayer::startNetwork() {
    if (running_) return true;
    if (!stack_.start()) return false;
    table_.entries.clear();
    for (const auto& local : stack_.localAddresses()) {
        if (table_.interfaceCount() == InterfaceTable::kMaxEntries) break;
        InterfaceEntry entry;
        entry.local = local;
        entry.address = wire::addressText(local.octets);
        table_.entries.push_back(std::move(entry));
    }
    clientId_ = makeClientId(random_);
    // All send sockets first, then all receive sockets: the order devices
    // have always seen the sockets appear in.
    for (auto& entry : table_.entries) entry.sendSocket = stack_.openSendSocket(entry.local);
    for (auto& entry : table_.entries) entry.receiveSocket = stack_.openReceiveSocket(entry.local);
    running_ = true;
    return true;
}

void NetworkLayer::stopNetwork() {
    if (!running_) return;
    for (auto& entry : table_.entries) {
        entry.sendSocket.reset();
        entry.receiveSocket.reset();
    }
    stack_.stop();
    running_ = false;
}

bool NetworkLayer::sendToGroup(int interfaceIndex, wire::ByteView datagram) {
    if (!table_.valid(interfaceIndex)) return false;
    auto& entry = table_.entries[static_cast<std::size_t>(interfaceIndex)];
    if (!entry.sendSocket) return false;
    entry.sendSocket->setMulticastInterface(entry.local);
    return entry.sendSocket->sendToGroup(datagram);
}

NetworkLayer::Poll NetworkLayer::pollOnce(int interfaceIndex, std::chrono::microseconds wait, wire::Bytes& out) {
    platform::ReceiveSocket* socket = nullptr;
    if (table_.valid(interfaceIndex))
        socket = table_.entries[static_cast<std::size_t>(interfaceIndex)].receiveSocket.get();
    if (!socket) {
        // A socket that could not be opened never becomes readable.
        clock_.sleepFor(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
        return Poll::Nothing;
    }
    if (!socket->waitReadable(wait)) return Poll::Nothing;
    // Straight into the caller's buffer: discovery polls every entry at once,
    // each from a thread of its own.
    out.resize(wire::kMaxDatagram);
    auto size = socket->read(std::span<std::uint8_t>(out.data(), wire::kMaxDatagram));
    if (!size) {
        out.clear();
        return Poll::ReadFailed;
    }
    out.resize(*size);
    return Poll::Datagram;
}

int NetworkLayer::discardWaiting(int interfaceIndex, std::chrono::microseconds window) {
    if (!table_.valid(interfaceIndex)) return 0;
    platform::ReceiveSocket* socket = table_.entries[static_cast<std::size_t>(interfaceIndex)].receiveSocket.get();
    if (!socket) return 0;
    // A window is one cycle's wait, which a coarse system tick would stretch.
    std::optional<platform::Clock::FineWaits> fineWaits;
    if (window.count() > 0) fineWaits.emplace(clock_);
    const auto end = clock_.now() + window;
    int dropped = 0;
    while (dropped < kMostDiscarded) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - clock_.now());
        if (!socket->waitReadable(std::max(left, std::chrono::microseconds(0)))) break;
        socket->read(std::span<std::uint8_t>(buffer_.data(), wire::kMaxDatagram));
        ++dropped;
    }
    return dropped;
}

int NetworkLayer::receivingEntries() const {
    int n = 0;
    for (const auto& entry : table_.entries) n += entry.receiveSocket ? 1 : 0;
    return n;
}

std::chrono::milliseconds NetworkLayer::nominalLongestWait(int countedCycles, int preSendCycles) {
    using std::chrono::milliseconds;
    auto wait = std::chrono::duration_cast<milliseconds>(kCycleWait);
    return wait * (countedCycles + preSendCycles) + kCyclePause * (countedCycles > 0 ? countedCycles - 1 : 0);
}

std::optional<wire::Bytes> NetworkLayer::exchange(int interfaceIndex, wire::ByteView request,
                                                  const ExchangePlan& plan) {
    // The cycles are 10 ms waits and 100 ms pauses: on a system tick of
    // 15.6 ms each would last a tick or more, and the exchange up to 1.6
    // times its designed length.
    const platform::Clock::FineWaits fineWaits(clock_);
    // Datagrams of other kinds do not use up a cycle, so a stream of them
    // could hold the window forever; twice the nominal wait is the hard end.
    const auto deadline = clock_.now() + 2 * nominalLongestWait(plan.countedCycles, plan.preSendCycles);
    wire::Bytes datagram;

    for (int i = 0; i < plan.preSendCycles; ++i) pollOnce(interfaceIndex, kCycleWait, datagram);

    sendToGroup(interfaceIndex, request);

    int counted = 0;
    while (clock_.now() < deadline) {
        Poll poll = pollOnce(interfaceIndex, kCycleWait, datagram);
        if (poll == Poll::ReadFailed) continue;
        if (poll == Poll::Datagram) {
            if (!wire::hasOpcode(datagram, plan.awaitedOpcode)) continue;
            bool accepted = wire::echoesClientId(datagram, clientId_);
            if (accepted && plan.expectedAddress) {
                auto from = wire::replyAddress(datagram);
                accepted = from && *from == *plan.expectedAddress;
            } else if (accepted) {
                accepted = wire::replyAddress(datagram).has_value();
            }
            if (accepted) return datagram;
        }
        if (++counted >= plan.countedCycles) return std::nullopt;
        clock_.sleepFor(kCyclePause);
    }
    return std::nullopt;
}

}  // namespace lumiscan
