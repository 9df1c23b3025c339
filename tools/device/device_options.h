// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/device/request_kind.h"

namespace lumiscan::device {

using Octets = std::array<std::uint8_t, 4>;
using IdentityBytes = std::array<std::uint8_t, 6>;

// Where a reply goes: to the group on the interface the request came in
// on, or straight back to port 13579 of the sender's address.
enum class ReplyRoute { Group, Sender };

// Which address a set-static-address reply carries at offsets 17..20.
enum class StaticReplyAddress { New, Old };

// What a flood is made of. Every kind is built against the request that
// set it off, so it passes as many of the utility's acceptance tests as it
// can while still not being the reply:
//   OtherOpcode    what no exchange awaits: requests of another copy of the
//                  utility for a box nobody has, and opcodes no layout uses
//   ForeignClient  the awaited kind, echoing a ClientId with other first bytes
//   OtherAddress   the awaited kind and ClientId, from addresses of no box here
enum class FloodKind { OtherOpcode, ForeignClient, OtherAddress };

// A burst of datagrams a hostile neighbour sends while the utility waits.
// It is bounded twice over, by count and by time, and stops by itself.
struct FloodPlan {
    bool armed = false;  // --flood given; its bounds alone flood nothing
    FloodKind kind = FloodKind::OtherOpcode;
    std::set<RequestKind> triggers;  // empty: any request sets it off
    int perMillisecond = 1;
    std::chrono::milliseconds duration{1000};
    long maxCount = 10000;
};

// Ways the simulated box departs from a well-behaved one. Each new
// misbehaviour gets a field here and a row in the option table.
struct DeviceFaults {
    std::set<RequestKind> silentFor;
    bool foreignClientId = false;       // echo a ClientId that differs in its first six bytes
    bool scrambleClientIdTail = false;  // echo the first six bytes right, the last four wrong
    StaticReplyAddress staticReplyFrom = StaticReplyAddress::New;
    int repeatReplies = 1;  // every reply leaves this many times
    // Lies about lengths and layouts.
    std::optional<std::uint32_t> nameLength;  // name length field of discovery replies, whatever the name is
    bool unterminatedFields = false;          // netmask and gateway fill their 16 bytes, no zero byte
    std::optional<std::size_t> replySize;     // replies cut or padded (with 'A') to this many bytes
    std::set<RequestKind> lieFor;             // the replies --reply-size changes; empty: all
    // A box that stops answering anything after this many requests, as if
    // it had been switched off or unplugged.
    std::optional<int> vanishAfter;
    std::optional<FloodPlan> flood;
};

struct DeviceOptions {
    std::string name = "LUMI-BOX";
    std::optional<IdentityBytes> identity;  // default: 02 00 and the address octets
    std::optional<Octets> address;          // default: the first interface address
    std::optional<std::string> netmask;     // default: that address's netmask
    std::string gateway = "0.0.0.0";
    bool dhcp = false;
    std::uint8_t replyOpcode = 2;  // 2 or 7
    std::uint8_t typeByte1 = 3;
    std::uint8_t typeByte2 = 3;
    std::string shares = "HDD_1";     // device-detail answer, sent as written
    std::string shareName = "HDD_1";  // share-name answer
    std::string diskState = "3";
    std::string codepage = "850";
    std::string workgroup = "WORKGROUP";
    std::string adminPassword;
    std::optional<Octets> dhcpAddress;  // address after set-DHCP-client; default: unchanged
    bool moveInterfaceAddress = false;
    ReplyRoute replyRoute = ReplyRoute::Group;
    std::chrono::milliseconds replyDelay{0};
    std::vector<std::string> interfaces;  // default: every multicast-capable one
    std::string logPath;
    std::optional<std::chrono::seconds> exitAfter;
    bool exitWithParent = false;
    DeviceFaults faults;
};

struct OptionsOutcome {
    std::optional<DeviceOptions> options;  // nothing when the program should end now
    int exitCode = 0;                      // 0 after --help, 2 after a bad option
};

OptionsOutcome parseDeviceOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lumiscan::device
