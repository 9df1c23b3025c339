// SPDX-License-Identifier: MIT
// Query replies: the answer text every query reads and the login verdict,
// checked against the layout and rebuilt with the reply builder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_client.h"
#include "protocol/wire_format.h"

using namespace lumiscan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const wire::ByteView datagram(data, size);
    const std::string answer = wire::queryAnswer(datagram);
    const std::int8_t verdict = wire::loginVerdict(datagram);

    // The answer is the bytes from offset 28 up to the first zero or the
    // end, and never more than one datagram's worth.
    const std::size_t at = wire::offset::kQueryPayload;
    std::string expected;
    for (std::size_t i = at; i < size && data[i] != 0 && expected.size() < wire::kMaxDatagram; ++i)
        expected.push_back(static_cast<char>(data[i]));
    FUZZ_CHECK(answer == expected);

    FUZZ_CHECK(verdict == (size > at ? static_cast<std::int8_t>(data[at]) : 0));
    // A non-empty answer starts with the verdict byte, so a refused login
    // can never carry an answer text.
    if (!answer.empty()) FUZZ_CHECK(verdict == static_cast<std::int8_t>(answer[0]) && verdict != 0);

    // Rebuilt from what was read, the reply reads back the same, and its
    // address is the one inside the DeviceId it was built with.
    const wire::DeviceId device = fuzz::deviceAt(datagram);
    const wire::ByteView answerBytes(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size());
    const wire::Bytes rebuilt = wire::buildQueryReply(fuzz::kClient, device, answerBytes);
    FUZZ_CHECK(rebuilt.size() == wire::kQueryHeaderSize + answer.size());
    FUZZ_CHECK(wire::hasOpcode(rebuilt, wire::kQueryReply));
    FUZZ_CHECK(wire::echoesClientId(rebuilt, fuzz::kClient));
    FUZZ_CHECK(wire::queryAnswer(rebuilt) == answer);
    FUZZ_CHECK(wire::loginVerdict(rebuilt) == (answer.empty() ? 0 : verdict));
    if (size >= wire::offset::kAddress + 4) FUZZ_CHECK(wire::replyAddress(rebuilt) == wire::replyAddress(datagram));
    return 0;
}
