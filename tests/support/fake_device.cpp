// SPDX-License-Identifier: MIT
#include "tests/support/fake_device.h"

namespace lumiscan::testing {

FakeDevice::FakeDevice(FakeNetwork& net, int interfaceIndex, std::array<std::uint8_t, 4> addr)
    : address(addr), net_(net), interface_(interfaceIndex) {
    auto previous = net.onSend;
    net.onSend = [this, previous](int index, const wire::Bytes& bytes) {
        if (previous) previous(index, bytes);
        if (index == interface_) onRequest(bytes);
    };
}

wire::DeviceId FakeDevice::deviceId() const {
    wire::DeviceId id{};
    std::copy(identity.begin(), identity.end(), id.begin());
    std::copy(address.begin(), address.end(), id.begin() + 6);
    return id;
}

void FakeDevice::onRequest(const wire::Bytes& bytes) {
    auto request = wire::parseRequest(bytes);
    if (!request) return;
    requests.push_back(*request);
    if (silent) return;
    auto at = net_.sinceStart() + delay;
    if (request->opcode == wire::kDiscoveryRequest) {
        if (discoveriesAnswered == 0) return;
        if (discoveriesAnswered > 0) --discoveriesAnswered;
        net_.deliver(
            interface_, at,
            extendedReply
                ? wire::buildExtendedDiscoveryReply(request->client, deviceId(), '0', netmask, gateway, 3, 3, name)
                : wire::buildDiscoveryReply(request->client, deviceId(), '0', netmask, gateway, name));
        return;
    }
    if (request->device != deviceId()) return;
    if (request->opcode == wire::kQuery) {
        if (silentQueries.count(request->subCode)) return;
        std::string answer;
        if (request->subCode == static_cast<std::uint8_t>(wire::QueryCode::Login)) {
            std::string payload(request->payload.begin(), request->payload.end());
            answer = payload == std::string("admin\x55\xAA", 7) + adminPassword ? "\x01" : std::string(1, '\0');
        } else if (auto seq = answerSequence.find(request->subCode);
                   seq != answerSequence.end() && !seq->second.empty()) {
            answer = seq->second.front();
            seq->second.pop_front();
            if (answer.empty()) return;
        } else if (auto it = answers.find(request->subCode); it != answers.end()) {
            answer = it->second;
        } else {
            return;
        }
        net_.deliver(
            interface_, at,
            wire::buildQueryReply(request->client, deviceId(),
                                  wire::ByteView(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size())));
        return;
    }
    if (request->opcode == wire::kCommand) {
        if (silentCommands.count(request->subCode)) return;
        auto code = static_cast<wire::CommandCode>(request->subCode);
        if (code == wire::CommandCode::SetStaticAddress && !answerAddressChangeFromOldAddress) {
            std::string ip(request->payload.begin(), request->payload.end());
            if (auto octets = wire::addressOctets(ip)) address = *octets;
        } else if (code == wire::CommandCode::SetDhcpClient) {
            address = dhcpAddress;
        }
        net_.deliver(interface_, at, wire::buildCommandReply(request->client, deviceId()));
    }
}

}  // namespace lumiscan::testing
