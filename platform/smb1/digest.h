// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace lumiscan::smb1 {

using Digest16 = std::array<std::uint8_t, 16>;

// MD4 (RFC 1320): the NT password hash is MD4 of the UTF-16LE password.
Digest16 md4(std::span<const std::uint8_t> message);

// MD5 (RFC 1321), the hash under HMAC-MD5.
Digest16 md5(std::span<const std::uint8_t> message);

// HMAC-MD5 (RFC 2104), the primitive of NTLMv2 and LMv2.
Digest16 hmacMd5(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

}  // namespace lumiscan::smb1
