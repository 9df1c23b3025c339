// SPDX-License-Identifier: MIT
// Dotted address texts as parseIpv4 reads them for the subnet test.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/parse_ipv4.h"
#include "fuzz/fuzz_check.h"

using namespace lumiscan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::uint32_t address = 0x5A5A5A5A;
    const bool ok = parseIpv4(text, &address);
    if (!ok) {
        FUZZ_CHECK(address == 0x5A5A5A5A);  // nothing stored on failure
        return 0;
    }
    FUZZ_CHECK(parseIpv4(text, nullptr));
    // Whatever form it came in, the address written in plain dotted
    // decimal reads back to the same bytes.
    unsigned char b[4];
    std::memcpy(b, &address, 4);
    char dotted[20];
    std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    std::uint32_t again = 0;
    FUZZ_CHECK(parseIpv4(dotted, &again));
    FUZZ_CHECK(again == address);
    return 0;
}
