// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "protocol/wire_format.h"

namespace lumiscan::device {

// The requests a box tells apart. The names are the ones the simulator's
// options and its request log use ("--silent-for login,set-static").
enum class RequestKind {
    Discovery,
    DeviceDetail,
    Login,
    Workgroup,
    Codepage,
    DiskState,
    ShareName,
    SetStatic,
    SetDhcp,
    Command5,
    SetWorkgroup,
    SetCodepage,
    Command10,
    Command13,
};

// Nothing for a query or command sub-code no box knows.
std::optional<RequestKind> classifyRequest(const wire::ParsedRequest& request);

std::string_view requestKindName(RequestKind kind);
std::optional<RequestKind> requestKindFromName(std::string_view name);
const std::vector<RequestKind>& allRequestKinds();

}  // namespace lumiscan::device
