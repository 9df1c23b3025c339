// SPDX-License-Identifier: MIT
#include "protocol/wire_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

namespace lumiscan::wire {

namespace {

void putLength(Bytes& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    out[at + 2] = static_cast<std::uint8_t>((value >> 16) & 0xFF);
    out[at + 3] = static_cast<std::uint8_t>((value >> 24) & 0xFF);
}

std::uint32_t getLength(ByteView in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at]) | (static_cast<std::uint32_t>(in[at + 1]) << 8) |
           (static_cast<std::uint32_t>(in[at + 2]) << 16) | (static_cast<std::uint32_t>(in[at + 3]) << 24);
}

void putField(Bytes& out, std::size_t at, std::string_view text, std::size_t width) {
    std::size_t n = std::min(text.size(), width);
    std::copy_n(text.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(at));
}

// A text field of fixed width: up to its first zero byte, never past the
// field or the datagram, and never longer than maxChars.
std::string fieldText(ByteView in, std::size_t at, std::size_t width, std::size_t maxChars) {
    std::string text;
    for (std::size_t i = at; i < at + width && i < in.size() && text.size() < maxChars; ++i) {
        if (in[i] == 0) break;
        text.push_back(static_cast<char>(in[i]));
    }
    return text;
}

void putHeader(Bytes& out, std::uint8_t opcode, const ClientId& client) {
    out[0] = opcode;
    std::copy(client.begin(), client.end(), out.begin() + offset::kClientId);
}

}  // namespace

std::string addressText(std::span<const std::uint8_t, 4> octets) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", octets[0], octets[1], octets[2], octets[3]);
    return text;
}

Bytes buildDiscoveryRequest(const ClientId& client) {
    Bytes out(kDiscoveryRequestSize, 0);
    putHeader(out, kDiscoveryRequest, client);
    return out;
}

Bytes buildLoginPayload(std::string_view user, std::string_view password) {
    Bytes out(user.begin(), user.end());
    out.push_back(kLoginSeparator[0]);
    out.push_back(kLoginSeparator[1]);
    out.insert(out.end(), password.begin(), password.end());
    return out;
}

Bytes buildQuery(const ClientId& client, const DeviceId& device, QueryCode code, ByteView payload) {
    Bytes out(kQueryHeaderSize + payload.size(), 0);
    putHeader(out, kQuery, client);
    std::copy(device.begin(), device.end(), out.begin() + offset::kDeviceId);
    out[offset::kSubCode] = static_cast<std::uint8_t>(code);
    putLength(out, offset::kQueryLength, static_cast<std::uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), out.begin() + offset::kQueryPayload);
    return out;
}

Bytes buildCommand(const ClientId& client, const DeviceId& device, CommandCode code, std::string_view netmask,
                   std::string_view gateway, std::string_view payload) {
    Bytes out(kCommandHeaderSize + payload.size(), 0);
    putHeader(out, kCommand, client);
    std::copy(device.begin(), device.end(), out.begin() + offset::kDeviceId);
    out[offset::kSubCode] = static_cast<std::uint8_t>(code);
    putField(out, offset::kNetmask, netmask, kTextFieldSize);
    putField(out, offset::kGateway, gateway, kTextFieldSize);
    putLength(out, offset::kCommandLength, static_cast<std::uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), out.begin() + offset::kCommandPayload);
    return out;
}

bool hasOpcode(ByteView datagram, std::uint8_t opcode) { return !datagram.empty() && datagram[0] == opcode; }

bool echoesClientId(ByteView datagram, const ClientId& client) {
    // Only the six random bytes are compared; devices echo the rest as they like.
    if (datagram.size() < offset::kClientId + 6) return false;
    return std::equal(client.begin(), client.begin() + 6, datagram.begin() + offset::kClientId);
}

std::optional<std::string> replyAddress(ByteView datagram) {
    if (datagram.size() < offset::kAddress + 4) return std::nullopt;
    return addressText(std::span<const std::uint8_t, 4>(datagram.data() + offset::kAddress, 4));
}

std::optional<DiscoveryReply> parseDiscoveryReply(ByteView datagram) {
    if (datagram.empty()) return std::nullopt;
    DiscoveryReply reply;
    std::size_t lengthAt = 0;
    std::size_t nameAt = 0;
    if (datagram[0] == kDiscoveryReply) {
        lengthAt = offset::kNameLength;
        nameAt = offset::kName;
    } else if (datagram[0] == kExtendedDiscoveryReply) {
        reply.extended = true;
        lengthAt = offset::kExtendedNameLength;
        nameAt = offset::kExtendedName;
    } else {
        return std::nullopt;
    }
    if (datagram.size() < nameAt) return std::nullopt;
    if (reply.extended) {
        reply.typeByte1 = datagram[offset::kTypeByte1];
        reply.typeByte2 = datagram[offset::kTypeByte2];
    }
    std::copy_n(datagram.begin() + offset::kDeviceId, reply.deviceId.size(), reply.deviceId.begin());
    reply.ip = *replyAddress(datagram);
    reply.dhcpFlag = static_cast<char>(datagram[offset::kDhcpFlag]);
    reply.netmask = fieldText(datagram, offset::kNetmask, kTextFieldSize, kMaxFieldChars);
    reply.gateway = fieldText(datagram, offset::kGateway, kTextFieldSize, kMaxFieldChars);
    // The name length is the device's word; the datagram's end and the
    // record's width are ours.
    std::size_t declared = getLength(datagram, lengthAt);
    std::size_t available = datagram.size() - nameAt;
    std::size_t n = std::min({declared, available, kMaxNameChars});
    reply.name.assign(reinterpret_cast<const char*>(datagram.data() + nameAt), n);
    if (auto zero = reply.name.find('\0'); zero != std::string::npos) reply.name.resize(zero);
    return reply;
}

std::string queryAnswer(ByteView datagram) {
    return fieldText(datagram, offset::kQueryPayload, kMaxDatagram, kMaxDatagram);
}

std::int8_t loginVerdict(ByteView datagram) {
    if (datagram.size() <= offset::kQueryPayload) return 0;
    return static_cast<std::int8_t>(datagram[offset::kQueryPayload]);
}

std::vector<std::string> splitShareNames(std::string_view answer, std::size_t maxChars) {
    // At most one name per colon, plus the last.
    std::size_t most = 1;
    for (const char *at = answer.data(), *end = at + answer.size();
         (at = static_cast<const char*>(std::memchr(at, ':', static_cast<std::size_t>(end - at)))) != nullptr; ++at) {
        ++most;
    }
    // Repeats are found in one open-addressing table of indices into the
    // names: a linear search per name made a hostile answer of thousands
    // of short names quadratic, and a hash set costs an allocation per name.
    std::size_t capacity = 16;
    while (capacity < 2 * most) capacity *= 2;
    constexpr std::uint32_t kFree = UINT32_MAX;
    std::vector<std::uint32_t> table(capacity, kFree);
    const std::hash<std::string_view> hashOf;
    std::vector<std::string> names;
    names.reserve(most);
    std::size_t start = 0;
    while (start <= answer.size()) {
        std::size_t colon = answer.find(':', start);
        if (colon == std::string_view::npos) colon = answer.size();
        const std::string_view piece = answer.substr(start, std::min(colon - start, maxChars));
        start = colon + 1;
        if (piece.empty()) continue;
        std::size_t slot = hashOf(piece) & (capacity - 1);
        while (table[slot] != kFree && names[table[slot]] != piece) slot = (slot + 1) & (capacity - 1);
        if (table[slot] != kFree) continue;
        table[slot] = static_cast<std::uint32_t>(names.size());
        names.emplace_back(piece);
    }
    return names;
}

std::optional<ParsedRequest> parseRequest(ByteView datagram) {
    if (datagram.size() < 1 + 10) return std::nullopt;
    ParsedRequest req;
    req.opcode = datagram[0];
    std::copy_n(datagram.begin() + offset::kClientId, req.client.size(), req.client.begin());
    if (req.opcode == kDiscoveryRequest) return req;
    std::size_t lengthAt = 0;
    std::size_t payloadAt = 0;
    if (req.opcode == kQuery) {
        lengthAt = offset::kQueryLength;
        payloadAt = offset::kQueryPayload;
    } else if (req.opcode == kCommand) {
        lengthAt = offset::kCommandLength;
        payloadAt = offset::kCommandPayload;
    } else {
        return std::nullopt;
    }
    if (datagram.size() < payloadAt) return std::nullopt;
    std::copy_n(datagram.begin() + offset::kDeviceId, req.device.size(), req.device.begin());
    req.subCode = datagram[offset::kSubCode];
    if (req.opcode == kCommand) {
        req.netmask = fieldText(datagram, offset::kNetmask, kTextFieldSize, kTextFieldSize);
        req.gateway = fieldText(datagram, offset::kGateway, kTextFieldSize, kTextFieldSize);
    }
    std::size_t n = std::min<std::size_t>(getLength(datagram, lengthAt), datagram.size() - payloadAt);
    req.payload.assign(datagram.begin() + static_cast<std::ptrdiff_t>(payloadAt),
                       datagram.begin() + static_cast<std::ptrdiff_t>(payloadAt + n));
    return req;
}

namespace {
Bytes replyHeader(std::size_t size, std::uint8_t opcode, const ClientId& client, const DeviceId& device) {
    Bytes out(size, 0);
    putHeader(out, opcode, client);
    std::copy(device.begin(), device.end(), out.begin() + offset::kDeviceId);
    return out;
}
}  // namespace

Bytes buildDiscoveryReply(const ClientId& client, const DeviceId& device, char dhcpFlag, std::string_view netmask,
                          std::string_view gateway, std::string_view name) {
    Bytes out = replyHeader(offset::kName + name.size(), kDiscoveryReply, client, device);
    out[offset::kDhcpFlag] = static_cast<std::uint8_t>(dhcpFlag);
    putField(out, offset::kNetmask, netmask, kTextFieldSize);
    putField(out, offset::kGateway, gateway, kTextFieldSize);
    putLength(out, offset::kNameLength, static_cast<std::uint32_t>(name.size()));
    std::copy(name.begin(), name.end(), out.begin() + offset::kName);
    return out;
}

Bytes buildExtendedDiscoveryReply(const ClientId& client, const DeviceId& device, char dhcpFlag,
                                  std::string_view netmask, std::string_view gateway, std::uint8_t type1,
                                  std::uint8_t type2, std::string_view name) {
    Bytes out = replyHeader(offset::kExtendedName + name.size(), kExtendedDiscoveryReply, client, device);
    out[offset::kDhcpFlag] = static_cast<std::uint8_t>(dhcpFlag);
    putField(out, offset::kNetmask, netmask, kTextFieldSize);
    putField(out, offset::kGateway, gateway, kTextFieldSize);
    out[offset::kTypeByte1] = type1;
    out[offset::kTypeByte2] = type2;
    putLength(out, offset::kExtendedNameLength, static_cast<std::uint32_t>(name.size()));
    std::copy(name.begin(), name.end(), out.begin() + offset::kExtendedName);
    return out;
}

Bytes buildQueryReply(const ClientId& client, const DeviceId& device, ByteView answer) {
    Bytes out = replyHeader(kQueryHeaderSize + answer.size(), kQueryReply, client, device);
    std::copy(answer.begin(), answer.end(), out.begin() + offset::kQueryPayload);
    return out;
}

Bytes buildCommandReply(const ClientId& client, const DeviceId& device) {
    return replyHeader(offset::kSubCode, kCommandReply, client, device);
}

}  // namespace lumiscan::wire
