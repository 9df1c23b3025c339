// SPDX-License-Identifier: MIT
#include "protocol/device_transactions.h"

#include <string>

namespace lumiscan {

namespace {
constexpr int kShortCycles = 11;
constexpr int kQueryCycles = 21;
constexpr int kAddressChangeCycles = 101;
constexpr int kDrainCycles = 11;

// Moves the record and its DeviceId to a new address; later requests use it.
void moveRecord(DeviceRecord& record, std::string_view newIp) {
    record.ip = newIp;
    if (auto octets = wire::addressOctets(newIp))
        std::copy(octets->begin(), octets->end(), record.deviceId.begin() + 6);
}
}  // namespace

void DeviceTransactions::trace(std::string_view key, std::string_view answer) {
    std::string line(key);
    line += '=';
    line += answer;
    line += '\n';
    console_.trace(line);
}

std::optional<wire::Bytes> DeviceTransactions::query(const DeviceRecord& device, wire::QueryCode code,
                                                     wire::ByteView payload, int preSendCycles, int countedCycles) {
    auto request = wire::buildQuery(network_.clientId(), device.deviceId, code, payload);
    // The expected address is copied: the exchange must not follow a text
    // that changes under it.
    const std::string expected = state_.selectedIp.str();
    ExchangePlan plan{preSendCycles, wire::kQueryReply, std::string_view(expected), countedCycles};
    // Replies carry no sub-code: what waits from before this request (a box
    // that answers twice, a late answer) would pass for its answer.
    network_.discardWaiting(device.interfaceIndex);
    return network_.exchange(device.interfaceIndex, request, plan);
}

std::optional<wire::Bytes> DeviceTransactions::command(const DeviceRecord& device, wire::CommandCode code,
                                                       std::string_view payload,
                                                       std::optional<std::string_view> expectedAddress,
                                                       int countedCycles) {
    const bool dhcp = code == wire::CommandCode::SetDhcpClient;
    auto request = wire::buildCommand(network_.clientId(), device.deviceId, code,
                                      dhcp ? std::string_view() : state_.pendingNetmask.view(),
                                      dhcp ? std::string_view() : state_.pendingGateway.view(), payload);
    ExchangePlan plan{0, wire::kCommandReply, expectedAddress, countedCycles};
    network_.discardWaiting(device.interfaceIndex);
    return network_.exchange(device.interfaceIndex, request, plan);
}

std::int32_t DeviceTransactions::loginQuery(const LoginCredentials& login) {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return 0;
    auto payload = wire::buildLoginPayload(login.user.view(), login.password.view());
    // A box that answers twice sends the repeat of a refusal right behind
    // it, and the next login (with the password just typed) leaves at once
    // when the password comes from a pipe: give the repeat one cycle's wait
    // to arrive and be dropped, so it is not read as the new verdict.
    network_.discardWaiting(device->interfaceIndex, NetworkLayer::kCycleWait);
    auto reply = query(*device, wire::QueryCode::Login, payload, 0, kShortCycles);
    if (!reply) return 0;
    return wire::loginVerdict(*reply);
}

std::int32_t DeviceTransactions::deviceDetailQuery() {
    // Emptied first: a device that does not answer leaves no stale shares.
    state_.shareList.clear();
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return 0;
    auto reply = query(*device, wire::QueryCode::DeviceDetail, {}, kDrainCycles, kQueryCycles);
    if (!reply) return 0;
    state_.shareList.fillFromAnswer(wire::queryAnswer(*reply));
    return 1;
}

std::int32_t DeviceTransactions::shareNameQuery() {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return 0;
    auto reply = query(*device, wire::QueryCode::ShareName, {}, kDrainCycles, kQueryCycles);
    if (!reply) return 0;
    state_.sharename = wire::queryAnswer(*reply);
    trace("sharename", state_.sharename.view());
    return 1;
}

std::int32_t DeviceTransactions::diskStateQuery() {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return 0;
    auto reply = query(*device, wire::QueryCode::DiskState, {}, kDrainCycles, kQueryCycles);
    if (!reply) return 0;
    state_.ideok = wire::queryAnswer(*reply);
    trace("ideok", state_.ideok.view());
    return 1;
}

std::int32_t DeviceTransactions::codepageQuery() {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return 0;
    // Its drain cycles read and discard like the other queries': a stale
    // reply left on the socket must not pass for this answer.
    auto reply = query(*device, wire::QueryCode::Codepage, {}, kDrainCycles, kShortCycles);
    if (!reply) return 0;
    state_.codepage = wire::queryAnswer(*reply);
    trace("codepage", state_.codepage.view());
    return 1;
}

std::int32_t DeviceTransactions::setStaticAddress() {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return 0;
    // Only a reply from the new address counts: the device answers once it
    // has moved.
    const std::string newIp = state_.pendingIp.str();
    auto reply =
        command(*device, wire::CommandCode::SetStaticAddress, newIp, std::string_view(newIp), kAddressChangeCycles);
    if (!reply) return 0;
    moveRecord(*device, newIp);
    device->netmask = state_.pendingNetmask;
    device->gateway = state_.pendingGateway;
    state_.selectedIp = newIp;
    return 1;
}

std::int32_t DeviceTransactions::setDhcpClient() {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return 0;
    auto reply = command(*device, wire::CommandCode::SetDhcpClient, {}, std::nullopt, kAddressChangeCycles);
    if (!reply) return 0;
    const std::string newIp = *wire::replyAddress(*reply);
    moveRecord(*device, newIp);
    state_.selectedIp = newIp;
    return 1;
}

std::int32_t DeviceTransactions::simpleCommand(wire::CommandCode code, std::string_view payload) {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return 0;
    const std::string expected = state_.selectedIp.str();
    return command(*device, code, payload, std::string_view(expected), kShortCycles) ? 1 : 0;
}

std::int32_t DeviceTransactions::setCodepage() {
    return simpleCommand(wire::CommandCode::SetCodepage, state_.codepage.view());
}
std::int32_t DeviceTransactions::command10() {
    return simpleCommand(wire::CommandCode::Command10, state_.command10Text.view());
}
std::int32_t DeviceTransactions::command13() {
    return simpleCommand(wire::CommandCode::Command13, state_.command13Text.view());
}

}  // namespace lumiscan
