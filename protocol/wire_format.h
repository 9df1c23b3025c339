// SPDX-License-Identifier: MIT
#pragma once

// Every datagram layout of the management protocol is built and parsed here
// and nowhere else. Offsets and sizes are the ones the boxes in the field use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/parse_ipv4.h"
#include "platform/network_stack.h"

namespace lumiscan::wire {

constexpr std::uint16_t kPort = platform::kProtocolPort;
constexpr std::array<std::uint8_t, 4> kGroup = platform::kProtocolGroup;
constexpr std::size_t kMaxDatagram = 4096;

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;
using ClientId = std::array<std::uint8_t, 10>;
using DeviceId = std::array<std::uint8_t, 10>;

enum Opcode : std::uint8_t {
    kDiscoveryRequest = 1,
    kDiscoveryReply = 2,
    kQuery = 3,
    kQueryReply = 4,
    kCommand = 5,
    kCommandReply = 6,
    kExtendedDiscoveryReply = 7,
};

enum class QueryCode : std::uint8_t {
    DeviceDetail = 3,
    Login = 4,
    Workgroup = 6,
    Codepage = 9,
    DiskState = 11,
    ShareName = 12,
};

enum class CommandCode : std::uint8_t {
    SetStaticAddress = 1,
    SetDhcpClient = 2,
    Command5 = 5,
    SetWorkgroup = 7,
    SetCodepage = 8,
    Command10 = 10,
    Command13 = 13,
};

// Fixed offsets shared by several layouts.
namespace offset {
constexpr std::size_t kClientId = 1;
constexpr std::size_t kDeviceId = 11;
constexpr std::size_t kAddress = 17;  // bytes 6..9 of the DeviceId
constexpr std::size_t kSubCode = 21;
constexpr std::size_t kDhcpFlag = 21;
constexpr std::size_t kQueryLength = 24;
constexpr std::size_t kQueryPayload = 28;
constexpr std::size_t kNetmask = 24;
constexpr std::size_t kGateway = 40;
constexpr std::size_t kCommandLength = 56;
constexpr std::size_t kCommandPayload = 60;
constexpr std::size_t kNameLength = 56;
constexpr std::size_t kName = 60;
constexpr std::size_t kTypeByte1 = 56;
constexpr std::size_t kTypeByte2 = 57;
constexpr std::size_t kExtendedNameLength = 68;
constexpr std::size_t kExtendedName = 72;
}  // namespace offset

constexpr std::size_t kDiscoveryRequestSize = 11;
constexpr std::size_t kQueryHeaderSize = 28;
constexpr std::size_t kCommandHeaderSize = 60;
constexpr std::size_t kTextFieldSize = 16;
constexpr std::uint8_t kLoginSeparator[2] = {0x55, 0xAA};

// "%d.%d.%d.%d" of four bytes, first octet first.
std::string addressText(std::span<const std::uint8_t, 4> octets);
// The dotted text of an address as the boxes write it (parseDottedQuad).
inline std::optional<std::array<std::uint8_t, 4>> addressOctets(std::string_view text) { return parseDottedQuad(text); }

Bytes buildDiscoveryRequest(const ClientId& client);
Bytes buildLoginPayload(std::string_view user, std::string_view password);
Bytes buildQuery(const ClientId& client, const DeviceId& device, QueryCode code, ByteView payload = {});
// netmask and gateway go into 16-byte fields (cut to 16); set-DHCP-client
// passes empty texts so both stay zero.
Bytes buildCommand(const ClientId& client, const DeviceId& device, CommandCode code, std::string_view netmask,
                   std::string_view gateway, std::string_view payload);

// Acceptance tests of a received datagram, in the order they are applied.
bool hasOpcode(ByteView datagram, std::uint8_t opcode);
bool echoesClientId(ByteView datagram, const ClientId& client);
// Address text of offsets 17..20, or nothing when the datagram is too short.
std::optional<std::string> replyAddress(ByteView datagram);

// A discovery reply (opcode 2) or extended discovery reply (opcode 7).
// Fields longer than the texts the utility keeps are cut; a name length
// reaching past the datagram is cut to the bytes that are there.
struct DiscoveryReply {
    bool extended = false;
    std::uint8_t typeByte1 = 0;
    std::uint8_t typeByte2 = 0;
    DeviceId deviceId{};
    std::string ip;
    std::string netmask;  // at most 15 characters
    std::string gateway;  // at most 15 characters
    char dhcpFlag = 0;
    std::string name;  // at most 255 characters
};
constexpr std::size_t kMaxNameChars = 255;
constexpr std::size_t kMaxFieldChars = 15;
// Nothing for other opcodes and for datagrams shorter than the fixed part
// of their layout (60 bytes, 72 for opcode 7).
std::optional<DiscoveryReply> parseDiscoveryReply(ByteView datagram);

// The answer text of a query reply: from offset 28 up to the first zero
// byte or the end of the datagram.
std::string queryAnswer(ByteView datagram);
// The login verdict: the byte at offset 28 read as signed; 0 when absent.
std::int8_t loginVerdict(ByteView datagram);

// Splits a device-detail answer at ":" into share names: empty pieces are
// skipped, a repeated name is kept once, names are cut to maxChars.
std::vector<std::string> splitShareNames(std::string_view answer, std::size_t maxChars = 131);

// Device side of the layouts, used by the simulator and by tests.
struct ParsedRequest {
    std::uint8_t opcode = 0;
    ClientId client{};
    DeviceId device{};
    std::uint8_t subCode = 0;
    std::string netmask;  // commands only, up to the first zero of the field
    std::string gateway;
    Bytes payload;  // the declared length, cut to what the datagram holds
};
std::optional<ParsedRequest> parseRequest(ByteView datagram);

Bytes buildDiscoveryReply(const ClientId& client, const DeviceId& device, char dhcpFlag, std::string_view netmask,
                          std::string_view gateway, std::string_view name);
Bytes buildExtendedDiscoveryReply(const ClientId& client, const DeviceId& device, char dhcpFlag,
                                  std::string_view netmask, std::string_view gateway, std::uint8_t type1,
                                  std::uint8_t type2, std::string_view name);
Bytes buildQueryReply(const ClientId& client, const DeviceId& device, ByteView answer);
Bytes buildCommandReply(const ClientId& client, const DeviceId& device);

}  // namespace lumiscan::wire
