// SPDX-License-Identifier: MIT
#include "tools/device/simulated_device.h"

#include <algorithm>
#include <string_view>

namespace lumiscan::device {

namespace {

std::string payloadText(const wire::ParsedRequest& request) {
    return std::string(request.payload.begin(), request.payload.end());
}

wire::ByteView textBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The login payload is user, 0x55 0xAA, password; the first marker pair
// splits it, as on the boxes.
bool credentialsAccepted(const wire::ParsedRequest& request, std::string_view adminPassword) {
    const auto& p = request.payload;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        if (p[i] == wire::kLoginSeparator[0] && p[i + 1] == wire::kLoginSeparator[1]) {
            std::string user(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(i));
            std::string password(p.begin() + static_cast<std::ptrdiff_t>(i + 2), p.end());
            return user == "admin" && password == adminPassword;
        }
    }
    return false;
}

}  // namespace

SimulatedDevice::SimulatedDevice(const DeviceOptions& options, DeviceState initial)
    : options_(options), state_(std::move(initial)) {}

wire::DeviceId SimulatedDevice::deviceId(const Octets& address) const {
    wire::DeviceId id{};
    std::copy(state_.identity.begin(), state_.identity.end(), id.begin());
    std::copy(address.begin(), address.end(), id.begin() + 6);
    return id;
}

wire::ClientId SimulatedDevice::echoedClientId(const wire::ClientId& client) const {
    wire::ClientId echo = client;
    if (options_.faults.foreignClientId) {
        for (std::size_t i = 0; i < 6; ++i) echo[i] = static_cast<std::uint8_t>(echo[i] ^ 0x5A);
    }
    if (options_.faults.scrambleClientIdTail) {
        for (std::size_t i = 6; i < echo.size(); ++i) echo[i] = static_cast<std::uint8_t>(echo[i] ^ 0xA5);
    }
    return echo;
}

bool SimulatedDevice::addressedToMe(const wire::ParsedRequest& request) const {
    return request.device == deviceId(state_.address);
}

wire::Bytes SimulatedDevice::discoveryReply(const wire::ClientId& echo) const {
    const char flag = state_.dhcp ? '1' : '0';
    const bool extended = options_.replyOpcode == wire::kExtendedDiscoveryReply;
    wire::Bytes reply = extended ? wire::buildExtendedDiscoveryReply(echo, deviceId(state_.address), flag,
                                                                     state_.netmask, state_.gateway, options_.typeByte1,
                                                                     options_.typeByte2, options_.name)
                                 : wire::buildDiscoveryReply(echo, deviceId(state_.address), flag, state_.netmask,
                                                             state_.gateway, options_.name);
    if (options_.faults.nameLength) {
        const std::uint32_t n = *options_.faults.nameLength;
        const std::size_t at = extended ? wire::offset::kExtendedNameLength : wire::offset::kNameLength;
        for (std::size_t i = 0; i < 4; ++i) reply[at + i] = static_cast<std::uint8_t>((n >> (8 * i)) & 0xFF);
    }
    if (options_.faults.unterminatedFields) {
        // Each field keeps its text and fills the rest of its 16 bytes with
        // digits, so no zero byte ends it.
        for (std::size_t field : {wire::offset::kNetmask, wire::offset::kGateway}) {
            for (std::size_t i = field; i < field + wire::kTextFieldSize; ++i)
                if (reply[i] == 0) reply[i] = '9';
        }
    }
    return reply;
}

void SimulatedDevice::applyLies(RequestKind kind, wire::Bytes& reply) const {
    const auto& lieFor = options_.faults.lieFor;
    if (!lieFor.empty() && lieFor.count(kind) == 0) return;
    if (options_.faults.replySize) reply.resize(*options_.faults.replySize, 'A');
}

wire::Bytes SimulatedDevice::queryAnswer(RequestKind kind, const wire::ParsedRequest& request,
                                         const wire::ClientId& echo) const {
    const wire::DeviceId me = deviceId(state_.address);
    switch (kind) {
        case RequestKind::Login: {
            const std::uint8_t verdict = credentialsAccepted(request, options_.adminPassword) ? 1 : 0;
            return wire::buildQueryReply(echo, me, wire::ByteView(&verdict, 1));
        }
        case RequestKind::DeviceDetail: return wire::buildQueryReply(echo, me, textBytes(options_.shares));
        case RequestKind::Workgroup: return wire::buildQueryReply(echo, me, textBytes(state_.workgroup));
        case RequestKind::Codepage: return wire::buildQueryReply(echo, me, textBytes(state_.codepage));
        case RequestKind::DiskState: return wire::buildQueryReply(echo, me, textBytes(options_.diskState));
        case RequestKind::ShareName: return wire::buildQueryReply(echo, me, textBytes(options_.shareName));
        default: return {};
    }
}

std::optional<wire::Bytes> SimulatedDevice::runCommand(RequestKind kind, const wire::ParsedRequest& request,
                                                       const wire::ClientId& echo, DeviceResponse& response) {
    const Octets oldAddress = state_.address;
    switch (kind) {
        case RequestKind::SetStatic: {
            auto newAddress = wire::addressOctets(payloadText(request));
            if (!newAddress) {
                response.note = "set-static-address payload is not a dotted address";
                return std::nullopt;
            }
            state_.address = *newAddress;
            state_.dhcp = false;
            if (!request.netmask.empty()) state_.netmask = request.netmask;
            if (!request.gateway.empty()) state_.gateway = request.gateway;
            if (state_.address != oldAddress)
                response.addressChange = AddressChange{oldAddress, state_.address, state_.netmask};
            // A box that answers before it has switched over still names its old address.
            const Octets replyAddress =
                options_.faults.staticReplyFrom == StaticReplyAddress::Old ? oldAddress : state_.address;
            return wire::buildCommandReply(echo, deviceId(replyAddress));
        }
        case RequestKind::SetDhcp: {
            state_.dhcp = true;
            if (options_.dhcpAddress) state_.address = *options_.dhcpAddress;
            if (state_.address != oldAddress)
                response.addressChange = AddressChange{oldAddress, state_.address, state_.netmask};
            return wire::buildCommandReply(echo, deviceId(state_.address));
        }
        case RequestKind::SetCodepage: state_.codepage = payloadText(request); break;
        case RequestKind::SetWorkgroup: state_.workgroup = payloadText(request); break;
        case RequestKind::Command5: state_.command5Text = payloadText(request); break;
        case RequestKind::Command10: state_.command10Text = payloadText(request); break;
        case RequestKind::Command13: state_.command13Text = payloadText(request); break;
        default: return std::nullopt;
    }
    return wire::buildCommandReply(echo, deviceId(state_.address));
}

DeviceResponse SimulatedDevice::respond(const wire::ParsedRequest& request) {
    DeviceResponse response;
    response.kind = classifyRequest(request);
    if (!response.kind) {
        response.note = "unknown request";
        return response;
    }
    if (*response.kind != RequestKind::Discovery && !addressedToMe(request)) {
        response.note = "addressed to another box";
        return response;
    }
    // Counted whether answered or not: a box that is gone is gone for all.
    if (options_.faults.vanishAfter && requestsForMe_ >= *options_.faults.vanishAfter) {
        response.note = "vanished";
        return response;
    }
    ++requestsForMe_;
    if (options_.faults.silentFor.count(*response.kind) != 0) {
        response.note = "silent for this request kind";
        return response;
    }
    const wire::ClientId echo = echoedClientId(request.client);
    std::optional<wire::Bytes> reply;
    if (*response.kind == RequestKind::Discovery) {
        reply = discoveryReply(echo);
    } else if (request.opcode == wire::kQuery) {
        reply = queryAnswer(*response.kind, request, echo);
    } else {
        reply = runCommand(*response.kind, request, echo, response);
    }
    if (reply) {
        applyLies(*response.kind, *reply);
        for (int i = 0; i < options_.faults.repeatReplies; ++i) response.replies.push_back(*reply);
    }
    return response;
}

}  // namespace lumiscan::device
