#pragma once

#include <array>
#include <chrono>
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

// Ways the simulated box departs from a well-behaved one. Each new
// misbehaviour gets a field here and a row in the option table.
struct DeviceFaults {
    std::set<RequestKind> silentFor;
    bool foreignClientId = false;       // echo a ClientId that differs in its first six bytes
    bool scrambleClientIdTail = false;  // echo the first six bytes right, the last four wrong
    StaticReplyAddress staticReplyFrom = StaticReplyAddress::New;
    int repeatReplies = 1;              // every reply leaves this many times
};

struct DeviceOptions {
    std::string name = "LUMI-BOX";
    std::optional<IdentityBytes> identity;    // default: 02 00 and the address octets
    std::optional<Octets> address;            // default: the first interface address
    std::optional<std::string> netmask;       // default: that address's netmask
    std::string gateway = "0.0.0.0";
    bool dhcp = false;
    std::uint8_t replyOpcode = 2;             // 2 or 7
    std::uint8_t typeByte1 = 3;
    std::uint8_t typeByte2 = 3;
    std::string shares = "HDD_1";             // device-detail answer, sent as written
    std::string shareName = "HDD_1";          // share-name answer
    std::string diskState = "3";
    std::string codepage = "850";
    std::string workgroup = "WORKGROUP";
    std::string adminPassword;
    std::optional<Octets> dhcpAddress;        // address after set-DHCP-client; default: unchanged
    bool moveInterfaceAddress = false;
    ReplyRoute replyRoute = ReplyRoute::Group;
    std::chrono::milliseconds replyDelay{0};
    std::vector<std::string> interfaces;      // default: every multicast-capable one
    std::string logPath;
    std::optional<std::chrono::seconds> exitAfter;
    bool exitWithParent = false;
    DeviceFaults faults;
};

struct OptionsOutcome {
    std::optional<DeviceOptions> options;  // nothing when the program should end now
    int exitCode = 0;                      // 0 after --help, 2 after a bad option
};

OptionsOutcome parseDeviceOptions(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err);

}  // namespace lumiscan::device
