// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bounded_text.h"
#include "protocol/lan_panel_texts.h"
#include "protocol/login_credentials.h"
#include "protocol/shared_state.h"
#include "platform/console.h"
#include "protocol/network_layer.h"

namespace lumiscan {

// The answer texts of the queries, in the widths the devices use; longer
// answers are cut, and an answer ends at a zero byte.
using DiskStateText = BoundedText<7>;  // the disk state, "ideok"
using CodepageText = BoundedText<31>;
using ShareNameText = BoundedText<19>;
// The payloads of command 10 and 13.
using CommandText = BoundedText<7>;

// Every query and command to the selected device (the record whose ip is
// state.selectedIp). Each takes what it sends and returns what it got: a
// query its answer (nothing when no reply was accepted), a command 1 when
// a reply was accepted, else 0; the login query the device's verdict. The
// device-detail query fills the state's share list, and an address change
// moves the record and the selection. Every command but set-DHCP carries
// the netmask and gateway of `typed`.
class DeviceTransactions {
public:
    DeviceTransactions(SharedState& state, NetworkLayer& network, platform::Console& console)
        : state_(state), network_(network), console_(console) {}

    std::int32_t loginQuery(const LoginCredentials& login);
    std::int32_t deviceDetailQuery();
    std::optional<ShareNameText> shareNameQuery();
    std::optional<DiskStateText> diskStateQuery();
    std::optional<CodepageText> codepageQuery();
    // To typed.ip, with typed's netmask and gateway, which the record takes
    // once the device answers from its new address.
    std::int32_t setStaticAddress(const LanPanelTexts& typed);
    std::int32_t setDhcpClient();
    std::int32_t setCodepage(const CodepageText& codepage, const LanPanelTexts& typed);
    std::int32_t command10(const CommandText& text, const LanPanelTexts& typed);
    std::int32_t command13(const CommandText& text, const LanPanelTexts& typed);

private:
    std::optional<wire::Bytes> query(const DeviceRecord& device, wire::QueryCode code, wire::ByteView payload,
                                     int preSendCycles, int countedCycles);
    std::optional<wire::Bytes> command(const DeviceRecord& device, wire::CommandCode code, std::string_view payload,
                                       const LanPanelTexts* typed, std::optional<std::string_view> expectedAddress,
                                       int countedCycles);
    std::int32_t simpleCommand(wire::CommandCode code, std::string_view payload, const LanPanelTexts& typed);
    void trace(std::string_view key, std::string_view answer);

    SharedState& state_;
    NetworkLayer& network_;
    platform::Console& console_;
};

}  // namespace lumiscan
