// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/wire_format.h"
#include "tools/device/device_options.h"
#include "tools/device/request_kind.h"

namespace lumiscan::device {

// What a box knows about itself; address changes and set-codepage alter it.
struct DeviceState {
    IdentityBytes identity{};
    Octets address{};
    std::string netmask;
    std::string gateway;
    bool dhcp = false;
    std::string codepage;
    std::string workgroup;
    std::string command5Text;
    std::string command10Text;
    std::string command13Text;
};

// An address the box has taken; the server moves the interface address
// along (when asked to) once the replies to the request have left.
struct AddressChange {
    Octets from{};
    Octets to{};
    std::string netmask;
};

struct DeviceResponse {
    std::optional<RequestKind> kind;
    std::vector<wire::Bytes> replies;  // in sending order, repeats included
    std::optional<AddressChange> addressChange;
    std::string note;  // why nothing is answered, for the log
};

// The protocol side of a simulated box: one request in, the replies out.
// No sockets and no clock, so each behaviour can be reasoned about alone.
class SimulatedDevice {
public:
    SimulatedDevice(const DeviceOptions& options, DeviceState initial);

    DeviceResponse respond(const wire::ParsedRequest& request);
    [[nodiscard]] const DeviceState& state() const { return state_; }

private:
    [[nodiscard]] wire::DeviceId deviceId(const Octets& address) const;
    [[nodiscard]] wire::ClientId echoedClientId(const wire::ClientId& client) const;
    [[nodiscard]] bool addressedToMe(const wire::ParsedRequest& request) const;
    wire::Bytes discoveryReply(const wire::ClientId& echo) const;
    wire::Bytes queryAnswer(RequestKind kind, const wire::ParsedRequest& request, const wire::ClientId& echo) const;
    std::optional<wire::Bytes> runCommand(RequestKind kind, const wire::ParsedRequest& request,
                                          const wire::ClientId& echo, DeviceResponse& response);

    void applyLies(RequestKind kind, wire::Bytes& reply) const;

    DeviceOptions options_;
    DeviceState state_;
    int requestsForMe_ = 0;
};

}  // namespace lumiscan::device
