// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/smb1/digest.h"

namespace lumiscan::smb1 {

// The password proofs of MS-NLMP section 3.3. Passwords and names are
// UTF-8 texts; the LM hash takes the password's ASCII letters upper-cased
// and cut to 14 bytes, as the boxes' Samba 2.x computes it.
using Response24 = std::array<std::uint8_t, 24>;
using Challenge8 = std::array<std::uint8_t, 8>;

Digest16 lmHash(std::string_view password);
Digest16 ntHash(std::string_view password);

// DES of the challenge under the 16-byte hash padded to 21 bytes: the LM
// response from the LM hash, the NTLMv1 response from the NT hash.
Response24 responseFromHash(const Digest16& hash, const Challenge8& challenge);

// NTOWFv2: HMAC-MD5 under the NT hash of the upper-cased user and the domain.
Digest16 ntlmV2Hash(std::string_view password, std::string_view user, std::string_view domain);

// LMv2: HMAC-MD5(server challenge, client challenge) and the client challenge.
Response24 lmV2Response(const Digest16& v2Hash, const Challenge8& server, const Challenge8& client);

// The NTLMv2 response: the 16-byte proof followed by the client's blob
// (MS-NLMP 2.2.2.7) of time, client challenge and the server's target info.
std::vector<std::uint8_t> ntlmV2Response(const Digest16& v2Hash, const Challenge8& server, const Challenge8& client,
                                         std::uint64_t fileTime, std::span<const std::uint8_t> targetInfo);

// UTF-8 to UTF-16LE bytes; a byte that starts no valid sequence becomes
// U+FFFD, so a broken text still gives a proof that just does not match.
std::vector<std::uint8_t> utf16le(std::string_view text);

}  // namespace lumiscan::smb1
