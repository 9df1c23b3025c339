// SPDX-License-Identifier: MIT
// The device side: requests as the simulated box reads them. Every request
// that parses is rebuilt with the utility's own builders and must read back
// the same, so the two sides cannot drift apart.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "protocol/wire_format.h"

using namespace lumiscan;

namespace {

std::uint32_t lengthAt(const std::uint8_t* data, std::size_t at) {
    return std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 | std::uint32_t{data[at + 2]} << 16 |
           std::uint32_t{data[at + 3]} << 24;
}

bool sameRequest(const wire::ParsedRequest& a, const wire::ParsedRequest& b) {
    return a.opcode == b.opcode && a.client == b.client && a.device == b.device && a.subCode == b.subCode &&
           a.netmask == b.netmask && a.gateway == b.gateway && a.payload == b.payload;
}

wire::Bytes rebuild(const wire::ParsedRequest& request) {
    switch (request.opcode) {
        case wire::kDiscoveryRequest: return wire::buildDiscoveryRequest(request.client);
        case wire::kQuery:
            return wire::buildQuery(request.client, request.device, static_cast<wire::QueryCode>(request.subCode),
                                    request.payload);
        default:
            return wire::buildCommand(
                request.client, request.device, static_cast<wire::CommandCode>(request.subCode), request.netmask,
                request.gateway,
                std::string_view(reinterpret_cast<const char*>(request.payload.data()), request.payload.size()));
    }
}

// Exactly the layout's size with the declared length, zero where the
// layout says zero, and text fields padded with zeros.
bool wellFormed(const std::uint8_t* data, std::size_t size, const wire::ParsedRequest& request,
                std::size_t expectedSize) {
    if (size != expectedSize) return false;
    if (request.opcode == wire::kDiscoveryRequest) return true;
    const bool query = request.opcode == wire::kQuery;
    if (data[22] != 0 || data[23] != 0) return false;
    if (lengthAt(data, query ? wire::offset::kQueryLength : wire::offset::kCommandLength) != request.payload.size())
        return false;
    if (query) return true;
    for (std::size_t field : {wire::offset::kNetmask, wire::offset::kGateway}) {
        const std::uint8_t* begin = data + field;
        const std::uint8_t* end = begin + wire::kTextFieldSize;
        if (!std::all_of(std::find(begin, end, 0), end, [](std::uint8_t b) { return b == 0; })) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const wire::ByteView datagram(data, size);
    const auto request = wire::parseRequest(datagram);
    if (!request) {
        // Too short for its layout, or not a request at all.
        const bool known =
            size > 0 && (data[0] == wire::kDiscoveryRequest || data[0] == wire::kQuery || data[0] == wire::kCommand);
        FUZZ_CHECK(!known || size < wire::kDiscoveryRequestSize ||
                   (data[0] == wire::kQuery && size < wire::kQueryHeaderSize) ||
                   (data[0] == wire::kCommand && size < wire::kCommandHeaderSize));
        return 0;
    }

    FUZZ_CHECK(request->opcode == data[0]);
    FUZZ_CHECK(std::equal(request->client.begin(), request->client.end(), data + wire::offset::kClientId));
    if (request->opcode == wire::kDiscoveryRequest) {
        FUZZ_CHECK(request->payload.empty() && request->netmask.empty() && request->gateway.empty());
    } else {
        FUZZ_CHECK(request->opcode == wire::kQuery || request->opcode == wire::kCommand);
        const bool query = request->opcode == wire::kQuery;
        const std::size_t payloadAt = query ? wire::offset::kQueryPayload : wire::offset::kCommandPayload;
        const std::uint32_t declared =
            lengthAt(data, query ? wire::offset::kQueryLength : wire::offset::kCommandLength);
        // A length that reaches past the datagram is cut to what is there.
        FUZZ_CHECK(request->payload.size() == std::min<std::size_t>(declared, size - payloadAt));
        FUZZ_CHECK(std::equal(request->payload.begin(), request->payload.end(), data + payloadAt));
        FUZZ_CHECK(std::equal(request->device.begin(), request->device.end(), data + wire::offset::kDeviceId));
        FUZZ_CHECK(request->subCode == data[wire::offset::kSubCode]);
        FUZZ_CHECK(request->netmask.size() <= wire::kTextFieldSize && request->gateway.size() <= wire::kTextFieldSize);
        FUZZ_CHECK(request->netmask.find('\0') == std::string::npos &&
                   request->gateway.find('\0') == std::string::npos);
        if (query) FUZZ_CHECK(request->netmask.empty() && request->gateway.empty());
    }

    const wire::Bytes rebuilt = rebuild(*request);
    const std::size_t expectedSize = request->opcode == wire::kDiscoveryRequest ? wire::kDiscoveryRequestSize
                                     : request->opcode == wire::kQuery
                                         ? wire::kQueryHeaderSize + request->payload.size()
                                         : wire::kCommandHeaderSize + request->payload.size();
    FUZZ_CHECK(rebuilt.size() == expectedSize);
    const auto again = wire::parseRequest(rebuilt);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(sameRequest(*request, *again));
    // A well-formed request is its own rebuild: nothing may be lost or
    // added between what a box reads and what the utility writes.
    if (wellFormed(data, size, *request, expectedSize)) FUZZ_CHECK(std::equal(rebuilt.begin(), rebuilt.end(), data));
    return 0;
}
