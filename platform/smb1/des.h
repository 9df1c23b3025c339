// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace lumiscan::smb1 {

using DesBlock = std::array<std::uint8_t, 8>;

// One DES block encryption (FIPS 46-3). `key` holds 8 bytes with the parity
// bits (the lowest of each byte) ignored.
DesBlock desEncrypt(const DesBlock& key, const DesBlock& plain);

// The same with a 7-byte key spread over the 8 key bytes, seven bits each,
// as the LM hash and the LM and NTLMv1 responses use it.
DesBlock desEncrypt7(const std::uint8_t* key7, const DesBlock& plain);

}  // namespace lumiscan::smb1
