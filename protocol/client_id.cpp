// SPDX-License-Identifier: MIT
#include "protocol/client_id.h"

namespace lumiscan {

wire::ClientId makeClientId(platform::RandomSource& random) {
    wire::ClientId id{};
    random.fill(std::span<std::uint8_t>(id.data(), 6));
    return id;
}

}  // namespace lumiscan
