// SPDX-License-Identifier: MIT
#include "tools/device/request_kind.h"

#include <utility>

namespace lumiscan::device {

namespace {

struct KindName {
    RequestKind kind;
    std::string_view name;
};

constexpr KindName kKindNames[] = {
    {RequestKind::Discovery, "discovery"},
    {RequestKind::DeviceDetail, "device-detail"},
    {RequestKind::Login, "login"},
    {RequestKind::Workgroup, "workgroup"},
    {RequestKind::Codepage, "codepage"},
    {RequestKind::DiskState, "disk-state"},
    {RequestKind::ShareName, "share-name"},
    {RequestKind::SetStatic, "set-static"},
    {RequestKind::SetDhcp, "set-dhcp"},
    {RequestKind::Command5, "command5"},
    {RequestKind::SetWorkgroup, "set-workgroup"},
    {RequestKind::SetCodepage, "set-codepage"},
    {RequestKind::Command10, "command10"},
    {RequestKind::Command13, "command13"},
};

std::optional<RequestKind> queryKind(std::uint8_t subCode) {
    switch (static_cast<wire::QueryCode>(subCode)) {
        case wire::QueryCode::DeviceDetail: return RequestKind::DeviceDetail;
        case wire::QueryCode::Login: return RequestKind::Login;
        case wire::QueryCode::Workgroup: return RequestKind::Workgroup;
        case wire::QueryCode::Codepage: return RequestKind::Codepage;
        case wire::QueryCode::DiskState: return RequestKind::DiskState;
        case wire::QueryCode::ShareName: return RequestKind::ShareName;
    }
    return std::nullopt;
}

std::optional<RequestKind> commandKind(std::uint8_t subCode) {
    switch (static_cast<wire::CommandCode>(subCode)) {
        case wire::CommandCode::SetStaticAddress: return RequestKind::SetStatic;
        case wire::CommandCode::SetDhcpClient: return RequestKind::SetDhcp;
        case wire::CommandCode::Command5: return RequestKind::Command5;
        case wire::CommandCode::SetWorkgroup: return RequestKind::SetWorkgroup;
        case wire::CommandCode::SetCodepage: return RequestKind::SetCodepage;
        case wire::CommandCode::Command10: return RequestKind::Command10;
        case wire::CommandCode::Command13: return RequestKind::Command13;
    }
    return std::nullopt;
}

}  // namespace

std::optional<RequestKind> classifyRequest(const wire::ParsedRequest& request) {
    switch (request.opcode) {
        case wire::kDiscoveryRequest: return RequestKind::Discovery;
        case wire::kQuery: return queryKind(request.subCode);
        case wire::kCommand: return commandKind(request.subCode);
        default: return std::nullopt;
    }
}

std::string_view requestKindName(RequestKind kind) {
    for (const auto& entry : kKindNames) {
        if (entry.kind == kind) return entry.name;
    }
    return "unknown";
}

std::optional<RequestKind> requestKindFromName(std::string_view name) {
    for (const auto& entry : kKindNames) {
        if (entry.name == name) return entry.kind;
    }
    return std::nullopt;
}

const std::vector<RequestKind>& allRequestKinds() {
    static const std::vector<RequestKind> kinds = [] {
        std::vector<RequestKind> all;
        for (const auto& entry : kKindNames) all.push_back(entry.kind);
        return all;
    }();
    return kinds;
}

}  // namespace lumiscan::device
