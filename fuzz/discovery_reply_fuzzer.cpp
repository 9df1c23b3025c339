// SPDX-License-Identifier: MIT
// Discovery replies of both kinds, from the parser through the discovery
// filter to the device record, and back through the reply builders.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_client.h"
#include "protocol/device_list.h"
#include "protocol/discovery.h"
#include "protocol/wire_format.h"

using namespace lumiscan;

namespace {

bool sameFields(const wire::DiscoveryReply& a, const wire::DiscoveryReply& b) {
    return a.extended == b.extended && a.typeByte1 == b.typeByte1 && a.typeByte2 == b.typeByte2 &&
           a.deviceId == b.deviceId && a.ip == b.ip && a.netmask == b.netmask && a.gateway == b.gateway &&
           a.dhcpFlag == b.dhcpFlag && a.name == b.name;
}

// Bytes from `at`, at most `width` of them, up to a zero byte or the end.
std::string textAt(wire::ByteView datagram, std::size_t at, std::size_t width) {
    std::string text;
    for (std::size_t i = at; i < datagram.size() && i - at < width && datagram[i] != 0; ++i)
        text.push_back(static_cast<char>(datagram[i]));
    return text;
}

// What the layouts say a parsed reply may hold, whatever the device sent.
void checkBounds(const wire::DiscoveryReply& reply, wire::ByteView datagram) {
    FUZZ_CHECK(reply.name.size() <= wire::kMaxNameChars);
    FUZZ_CHECK(reply.netmask.size() <= wire::kMaxFieldChars);
    FUZZ_CHECK(reply.gateway.size() <= wire::kMaxFieldChars);
    FUZZ_CHECK(reply.name.find('\0') == std::string::npos);
    FUZZ_CHECK(reply.netmask.find('\0') == std::string::npos);
    FUZZ_CHECK(reply.gateway.find('\0') == std::string::npos);
    FUZZ_CHECK(reply.ip.size() >= 7 && reply.ip.size() <= 15);
    // The address is the one inside the DeviceId, as the record keeps both.
    FUZZ_CHECK(wire::addressOctets(reply.ip) == (std::array<std::uint8_t, 4>{reply.deviceId[6], reply.deviceId[7],
                                                                             reply.deviceId[8], reply.deviceId[9]}));
    FUZZ_CHECK(std::equal(reply.deviceId.begin(), reply.deviceId.end(), datagram.begin() + wire::offset::kDeviceId));
    FUZZ_CHECK(reply.dhcpFlag == static_cast<char>(datagram[wire::offset::kDhcpFlag]));
    const std::size_t fieldChars = std::min(wire::kTextFieldSize, wire::kMaxFieldChars);
    FUZZ_CHECK(reply.netmask == textAt(datagram, wire::offset::kNetmask, fieldChars));
    FUZZ_CHECK(reply.gateway == textAt(datagram, wire::offset::kGateway, fieldChars));
    const std::size_t lengthAt = reply.extended ? wire::offset::kExtendedNameLength : wire::offset::kNameLength;
    const std::size_t nameAt = reply.extended ? wire::offset::kExtendedName : wire::offset::kName;
    const std::uint64_t declared = std::uint64_t{datagram[lengthAt]} | std::uint64_t{datagram[lengthAt + 1]} << 8 |
                                   std::uint64_t{datagram[lengthAt + 2]} << 16 |
                                   std::uint64_t{datagram[lengthAt + 3]} << 24;
    const std::size_t width = static_cast<std::size_t>(std::min<std::uint64_t>(declared, wire::kMaxNameChars));
    FUZZ_CHECK(reply.name == textAt(datagram, nameAt, width));
}

void checkRoundTrip(const wire::DiscoveryReply& reply) {
    const wire::ClientId& client = fuzz::kClient;
    wire::Bytes rebuilt =
        reply.extended ? wire::buildExtendedDiscoveryReply(client, reply.deviceId, reply.dhcpFlag, reply.netmask,
                                                           reply.gateway, reply.typeByte1, reply.typeByte2, reply.name)
                       : wire::buildDiscoveryReply(client, reply.deviceId, reply.dhcpFlag, reply.netmask, reply.gateway,
                                                   reply.name);
    FUZZ_CHECK(rebuilt.size() ==
               (reply.extended ? wire::offset::kExtendedName : wire::offset::kName) + reply.name.size());
    FUZZ_CHECK(wire::echoesClientId(rebuilt, client));
    auto again = wire::parseDiscoveryReply(rebuilt);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(sameFields(reply, *again));
}

// The filter as discovery is meant to apply it, written out independently.
bool expectedAccept(wire::ByteView datagram, const std::optional<wire::DiscoveryReply>& parsed, std::uint8_t first,
                    std::uint8_t second) {
    if (datagram.empty() || (datagram[0] != wire::kDiscoveryReply && datagram[0] != wire::kExtendedDiscoveryReply))
        return false;
    if (datagram.size() < 7 || !std::equal(fuzz::kClient.begin(), fuzz::kClient.begin() + 6, datagram.begin() + 1))
        return false;
    if (!parsed) return false;
    if (!parsed->extended) return true;
    return (first == 0 || parsed->typeByte1 == first) && (second == 0 || parsed->typeByte2 == second);
}

void checkAcceptance(wire::ByteView datagram, const std::optional<wire::DiscoveryReply>& parsed) {
    // 3/3 is what this system asks for; 0 is the "any" filter byte.
    static constexpr std::uint8_t kFilters[][2] = {{3, 3}, {0, 0}, {3, 0}, {0, 4}, {3, 4}};
    for (const auto& filter : kFilters) {
        wire::DiscoveryReply taken;
        const bool accepted = acceptDiscoveryReply(datagram, fuzz::kClient, filter[0], filter[1], taken);
        FUZZ_CHECK(accepted == expectedAccept(datagram, parsed, filter[0], filter[1]));
        if (accepted) FUZZ_CHECK(sameFields(taken, *parsed));
    }
}

// The record must keep what the parser gave it, since rows and later
// transactions are matched by these texts.
void checkRecord(const wire::DiscoveryReply& reply) {
    DeviceList devices;
    const char flag[2] = {reply.dhcpFlag, '\0'};
    FUZZ_CHECK(devices.appendDevice(reply.name, reply.ip, reply.netmask, reply.gateway, flag, reply.deviceId, 0));
    const DeviceRecord* record = devices.findDevice(reply.ip);
    FUZZ_CHECK(record != nullptr);
    FUZZ_CHECK(record->name == reply.name);
    FUZZ_CHECK(record->ip == reply.ip);
    FUZZ_CHECK(record->netmask == reply.netmask);
    FUZZ_CHECK(record->gateway == reply.gateway);
    FUZZ_CHECK(record->deviceId == reply.deviceId);
    FUZZ_CHECK(record->isDhcpClient() == (reply.dhcpFlag == '1'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const wire::ByteView datagram(data, size);
    auto parsed = wire::parseDiscoveryReply(datagram);
    if (parsed) {
        FUZZ_CHECK(parsed->extended == (datagram[0] == wire::kExtendedDiscoveryReply));
        FUZZ_CHECK(size >= (parsed->extended ? wire::offset::kExtendedName : wire::offset::kName));
        checkBounds(*parsed, datagram);
        checkRoundTrip(*parsed);
        checkRecord(*parsed);
    } else if (size > 0 && (data[0] == wire::kDiscoveryReply || data[0] == wire::kExtendedDiscoveryReply)) {
        // Only a short fixed part may make a reply of the right kind unreadable.
        FUZZ_CHECK(size <
                   (data[0] == wire::kExtendedDiscoveryReply ? wire::offset::kExtendedName : wire::offset::kName));
    }
    checkAcceptance(datagram, parsed);
    return 0;
}
