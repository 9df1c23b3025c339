// SPDX-License-Identifier: MIT
#pragma once

#include "platform/random_source.h"
#include "protocol/wire_format.h"

namespace lumiscan {

// Six random bytes and four zeros. Taken from a real random source: copies
// of the utility started in the same second must not share an id, or each
// would accept the other's replies.
wire::ClientId makeClientId(platform::RandomSource& random);

}  // namespace lumiscan
