// SPDX-License-Identifier: MIT
// Command replies: the opcode, the ClientId echo and the address a reply
// comes from, which decides whether a box has moved to its new address.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_client.h"
#include "protocol/wire_format.h"

using namespace lumiscan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const wire::ByteView datagram(data, size);

    FUZZ_CHECK(wire::hasOpcode(datagram, wire::kCommandReply) == (size > 0 && data[0] == wire::kCommandReply));
    // Only the six random bytes count; what a box echoes after them is its own.
    const bool echoes = wire::echoesClientId(datagram, fuzz::kClient);
    FUZZ_CHECK(echoes == (size >= 7 && std::equal(fuzz::kClient.begin(), fuzz::kClient.begin() + 6, data + 1)));
    if (size >= 7) FUZZ_CHECK(wire::echoesClientId(datagram, fuzz::clientAt(datagram)));

    const std::optional<std::string> address = wire::replyAddress(datagram);
    FUZZ_CHECK(address.has_value() == (size >= wire::offset::kAddress + 4));
    if (!address) return 0;

    const std::uint8_t* octets = data + wire::offset::kAddress;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%u.%u.%u.%u", unsigned{octets[0]}, unsigned{octets[1]},
                  unsigned{octets[2]}, unsigned{octets[3]});
    FUZZ_CHECK(*address == expected);
    // The text is compared with typed addresses and turned back into the
    // DeviceId's bytes after a move: it must read back as the same octets.
    FUZZ_CHECK(wire::addressOctets(*address) ==
               (std::array<std::uint8_t, 4>{octets[0], octets[1], octets[2], octets[3]}));

    // Rebuilt from the echoed ClientId and the DeviceId, the reply is the
    // 21 bytes every field of which is read, and reads back the same.
    const wire::Bytes rebuilt = wire::buildCommandReply(fuzz::clientAt(datagram), fuzz::deviceAt(datagram));
    FUZZ_CHECK(rebuilt.size() == wire::offset::kAddress + 4);
    FUZZ_CHECK(std::equal(rebuilt.begin() + 1, rebuilt.end(), data + 1));
    FUZZ_CHECK(wire::hasOpcode(rebuilt, wire::kCommandReply));
    FUZZ_CHECK(wire::echoesClientId(rebuilt, fuzz::kClient) == echoes);
    FUZZ_CHECK(wire::replyAddress(rebuilt) == address);
    return 0;
}
