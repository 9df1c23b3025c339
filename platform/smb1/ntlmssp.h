// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/smb1/ntlm_responses.h"

namespace lumiscan::smb1 {

// The three NTLMSSP messages of MS-NLMP 2.2.1, sent raw (no SPNEGO
// wrapping) in the extended-security session setup.
namespace ntlmssp_flag {
constexpr std::uint32_t kUnicode = 0x00000001;
constexpr std::uint32_t kOem = 0x00000002;
constexpr std::uint32_t kRequestTarget = 0x00000004;
constexpr std::uint32_t kNtlm = 0x00000200;
constexpr std::uint32_t kAnonymous = 0x00000800;
constexpr std::uint32_t kExtendedSessionSecurity = 0x00080000;
constexpr std::uint32_t kTargetInfo = 0x00800000;
constexpr std::uint32_t k128 = 0x20000000;
constexpr std::uint32_t k56 = 0x80000000;
}  // namespace ntlmssp_flag

std::vector<std::uint8_t> ntlmsspNegotiate();

struct NtlmsspChallenge {
    std::uint32_t flags = 0;
    Challenge8 serverChallenge{};
    std::string targetName;  // UTF-8
    std::vector<std::uint8_t> targetInfo;
    std::optional<std::uint64_t> timestamp;  // MsvAvTimestamp, when given
};
std::optional<NtlmsspChallenge> parseNtlmsspChallenge(std::span<const std::uint8_t> blob);

struct NtlmsspAuthenticate {
    std::uint32_t flags = 0;
    std::span<const std::uint8_t> lmResponse;
    std::span<const std::uint8_t> ntResponse;
    std::string_view domain;
    std::string_view user;
    std::string_view workstation;
};
std::vector<std::uint8_t> ntlmsspAuthenticate(const NtlmsspAuthenticate& fields);

}  // namespace lumiscan::smb1
