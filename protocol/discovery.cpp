#include "protocol/discovery.h"

namespace lumiscan {

namespace {
constexpr int kCyclesPerEntry = 32;
constexpr std::chrono::milliseconds kSendPause{50};
constexpr std::chrono::milliseconds kCyclePause{20};
// Failed reads do not count as cycles; this keeps a socket in an error
// state from holding discovery beyond twice its nominal time per entry.
constexpr std::chrono::milliseconds kEntryBound{2 * (100 + 32 * 10 + 31 * 20)};
}  // namespace

bool acceptDiscoveryReply(wire::ByteView datagram, const wire::ClientId& client, std::uint8_t firstFilter,
                          std::uint8_t secondFilter, wire::DiscoveryReply& reply) {
    if (!wire::hasOpcode(datagram, wire::kDiscoveryReply) && !wire::hasOpcode(datagram, wire::kExtendedDiscoveryReply))
        return false;
    if (!wire::echoesClientId(datagram, client)) return false;
    auto parsed = wire::parseDiscoveryReply(datagram);
    if (!parsed) return false;
    if (parsed->extended) {
        if (firstFilter != 0 && parsed->typeByte1 != firstFilter) return false;
        if (secondFilter != 0 && parsed->typeByte2 != secondFilter) return false;
    }
    reply = std::move(*parsed);
    return true;
}

void discoverDevices(NetworkLayer& network, DeviceList& devices, std::uint8_t firstFilter,
                     std::uint8_t secondFilter) {
    devices.clearDeviceList();
    const wire::Bytes request = wire::buildDiscoveryRequest(network.clientId());
    auto& clock = network.clock();
    wire::Bytes datagram;

    for (int i = 0; i < network.interfaceTable().interfaceCount(); ++i) {
        const auto bound = clock.now() + kEntryBound;
        network.sendToGroup(i, request);
        clock.sleepFor(kSendPause);
        network.sendToGroup(i, request);
        clock.sleepFor(kSendPause);

        int counted = 0;
        while (counted < kCyclesPerEntry && clock.now() < bound) {
            auto poll = network.pollOnce(i, NetworkLayer::kCycleWait, datagram);
            if (poll == NetworkLayer::Poll::ReadFailed) continue;
            if (poll == NetworkLayer::Poll::Datagram) {
                wire::DiscoveryReply reply;
                if (acceptDiscoveryReply(datagram, network.clientId(), firstFilter, secondFilter, reply) &&
                    !devices.containsDevice(reply.ip)) {
                    const char flag[2] = {reply.dhcpFlag, '\0'};
                    devices.appendDevice(reply.name, reply.ip, reply.netmask, reply.gateway, flag, reply.deviceId, i);
                }
            }
            if (++counted < kCyclesPerEntry) clock.sleepFor(kCyclePause);
        }
    }
}

}  // namespace lumiscan
