// SPDX-License-Identifier: MIT
#include "tests/support/fake_network.h"

#include <algorithm>

namespace lumiscan::testing {

namespace {

class FakeSendSocket final : public platform::SendSocket {
public:
    FakeSendSocket(FakeNetwork& net, int index) : net_(net), index_(index) {}
    bool setMulticastInterface(const platform::LocalAddress&) override { return true; }
    bool sendToGroup(std::span<const std::uint8_t> datagram) override {
        wire::Bytes copy(datagram.begin(), datagram.end());
        net_.interface(index_).sent.push_back(copy);
        net_.interface(index_).sentAt.push_back(net_.sinceStart());
        if (net_.onSend) net_.onSend(index_, copy);
        return true;
    }

private:
    FakeNetwork& net_;
    int index_;
};

class FakeReceiveSocket final : public platform::ReceiveSocket {
public:
    FakeReceiveSocket(FakeNetwork& net, int index) : net_(net), index_(index) {}

    bool waitReadable(std::chrono::microseconds timeout) override {
        auto& itf = net_.interface(index_);
        ++itf.waits;
        auto now = net_.sinceStart();
        if (!itf.inbox.empty() && itf.inbox.front().at <= now) return true;
        if (!itf.inbox.empty() && itf.inbox.front().at <= now + timeout) {
            net_.clock().advance(itf.inbox.front().at - now);
            return true;
        }
        net_.clock().advance(timeout);
        ++itf.timedOutWaits;
        return false;
    }

    std::optional<std::size_t> read(std::span<std::uint8_t> buffer) override {
        auto& itf = net_.interface(index_);
        ++itf.reads;
        if (itf.inbox.empty() || itf.inbox.front().at > net_.sinceStart()) return std::nullopt;
        Arrival arrival = std::move(itf.inbox.front());
        itf.inbox.pop_front();
        if (arrival.failRead) return std::nullopt;
        std::size_t n = std::min(buffer.size(), arrival.bytes.size());
        std::copy_n(arrival.bytes.begin(), n, buffer.begin());
        return n;
    }

private:
    FakeNetwork& net_;
    int index_;
};

}  // namespace

int FakeNetwork::addInterface(std::array<std::uint8_t, 4> octets) {
    Interface itf;
    itf.local.octets = octets;
    itf.local.netmask = {255, 255, 255, 0};
    itf.local.interfaceIndex = static_cast<unsigned>(interfaces_.size() + 2);
    itf.local.interfaceName = "fake" + std::to_string(interfaces_.size());
    interfaces_.push_back(std::move(itf));
    return static_cast<int>(interfaces_.size() - 1);
}

void FakeNetwork::deliver(int index, std::chrono::microseconds at, wire::Bytes bytes, bool failRead) {
    auto& inbox = interface(index).inbox;
    Arrival arrival{at, std::move(bytes), failRead};
    auto pos = std::upper_bound(inbox.begin(), inbox.end(), arrival.at,
                                [](std::chrono::microseconds t, const Arrival& a) { return t < a.at; });
    inbox.insert(pos, std::move(arrival));
}

std::vector<platform::LocalAddress> FakeNetwork::localAddresses() {
    std::vector<platform::LocalAddress> out;
    for (const auto& itf : interfaces_) out.push_back(itf.local);
    return out;
}

int FakeNetwork::indexOf(const platform::LocalAddress& address) const {
    for (std::size_t i = 0; i < interfaces_.size(); ++i)
        if (interfaces_[i].local.octets == address.octets) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<platform::SendSocket> FakeNetwork::openSendSocket(const platform::LocalAddress& address) {
    int i = indexOf(address);
    if (i < 0 || interface(i).failSendSocket) return nullptr;
    return std::make_unique<FakeSendSocket>(*this, i);
}

std::unique_ptr<platform::ReceiveSocket> FakeNetwork::openReceiveSocket(const platform::LocalAddress& address) {
    int i = indexOf(address);
    if (i < 0 || interface(i).failReceiveSocket) return nullptr;
    return std::make_unique<FakeReceiveSocket>(*this, i);
}

}  // namespace lumiscan::testing
