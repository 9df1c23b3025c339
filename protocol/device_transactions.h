// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "protocol/login_credentials.h"
#include "protocol/shared_state.h"
#include "platform/console.h"
#include "protocol/network_layer.h"

namespace lumiscan {

// Every query and command to the selected device (the record whose ip is
// state.selectedIp). Each returns 1 when a reply was accepted, else 0; the
// login query returns the device's verdict. Answers land in the state.
class DeviceTransactions {
public:
    DeviceTransactions(SharedState& state, NetworkLayer& network, platform::Console& console)
        : state_(state), network_(network), console_(console) {}

    std::int32_t loginQuery(const LoginCredentials& login);
    std::int32_t deviceDetailQuery();
    std::int32_t shareNameQuery();
    std::int32_t diskStateQuery();
    std::int32_t codepageQuery();
    std::int32_t setStaticAddress();
    std::int32_t setDhcpClient();
    std::int32_t setCodepage();
    std::int32_t command10();
    std::int32_t command13();

private:
    std::optional<wire::Bytes> query(const DeviceRecord& device, wire::QueryCode code, wire::ByteView payload,
                                     int preSendCycles, int countedCycles);
    std::optional<wire::Bytes> command(const DeviceRecord& device, wire::CommandCode code, std::string_view payload,
                                       std::optional<std::string_view> expectedAddress, int countedCycles);
    std::int32_t simpleCommand(wire::CommandCode code, std::string_view payload);
    void trace(std::string_view key, std::string_view answer);

    SharedState& state_;
    NetworkLayer& network_;
    platform::Console& console_;
};

}  // namespace lumiscan
