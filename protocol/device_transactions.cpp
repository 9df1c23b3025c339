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
                                                       std::string_view payload, const LanPanelTexts* typed,
                                                       std::optional<std::string_view> expectedAddress,
                                                       int countedCycles) {
    // Set-DHCP alone leaves the two fields zero.
    auto request = wire::buildCommand(network_.clientId(), device.deviceId, code,
                                      typed ? typed->netmask.view() : std::string_view(),
                                      typed ? typed->gateway.view() : std::string_view(), payload);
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

std::optional<ShareNameText> DeviceTransactions::shareNameQuery() {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return std::nullopt;
    auto reply = query(*device, wire::QueryCode::ShareName, {}, kDrainCycles, kQueryCycles);
    if (!reply) return std::nullopt;
    const ShareNameText answer(wire::queryAnswer(*reply));
    trace("sharename", answer.view());
    return answer;
}

std::optional<DiskStateText> DeviceTransactions::diskStateQuery() {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return std::nullopt;
    auto reply = query(*device, wire::QueryCode::DiskState, {}, kDrainCycles, kQueryCycles);
    if (!reply) return std::nullopt;
    const DiskStateText answer(wire::queryAnswer(*reply));
    trace("ideok", answer.view());
    return answer;
}

std::optional<CodepageText> DeviceTransactions::codepageQuery() {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return std::nullopt;
    // Its drain cycles read and discard like the other queries': a stale
    // reply left on the socket must not pass for this answer.
    auto reply = query(*device, wire::QueryCode::Codepage, {}, kDrainCycles, kShortCycles);
    if (!reply) return std::nullopt;
    const CodepageText answer(wire::queryAnswer(*reply));
    trace("codepage", answer.view());
    return answer;
}

std::int32_t DeviceTransactions::setStaticAddress(const LanPanelTexts& typed) {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return 0;
    // Only a reply from the new address counts: the device answers once it
    // has moved. Copied: the caller's texts may change while it waits.
    const std::string newIp = typed.ip.str();
    const LanPanelTexts sent = typed;
    auto reply = command(*device, wire::CommandCode::SetStaticAddress, newIp, &sent, std::string_view(newIp),
                         kAddressChangeCycles);
    if (!reply) return 0;
    moveRecord(*device, newIp);
    device->netmask = sent.netmask;
    device->gateway = sent.gateway;
    state_.selectedIp = newIp;
    return 1;
}

std::int32_t DeviceTransactions::setDhcpClient() {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return 0;
    auto reply = command(*device, wire::CommandCode::SetDhcpClient, {}, nullptr, std::nullopt, kAddressChangeCycles);
    if (!reply) return 0;
    const std::string newIp = *wire::replyAddress(*reply);
    moveRecord(*device, newIp);
    state_.selectedIp = newIp;
    return 1;
}

std::int32_t DeviceTransactions::simpleCommand(wire::CommandCode code, std::string_view payload,
                                               const LanPanelTexts& typed) {
    DeviceRecord* device = state_.findSelectedDevice();
    if (!device) return 0;
    const std::string expected = state_.selectedIp.str();
    return command(*device, code, payload, &typed, std::string_view(expected), kShortCycles) ? 1 : 0;
}

std::int32_t DeviceTransactions::setCodepage(const CodepageText& codepage, const LanPanelTexts& typed) {
    return simpleCommand(wire::CommandCode::SetCodepage, codepage.view(), typed);
}
std::int32_t DeviceTransactions::command10(const CommandText& text, const LanPanelTexts& typed) {
    return simpleCommand(wire::CommandCode::Command10, text.view(), typed);
}
std::int32_t DeviceTransactions::command13(const CommandText& text, const LanPanelTexts& typed) {
    return simpleCommand(wire::CommandCode::Command13, text.view(), typed);
}

}  // namespace lumiscan
