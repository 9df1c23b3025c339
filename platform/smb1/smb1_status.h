// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/smb1/smb1_outcome.h"

namespace lumiscan::smb1 {

// NT status codes the client tells apart.
namespace nt_status {
constexpr std::uint32_t kSuccess = 0x00000000;
constexpr std::uint32_t kMoreProcessingRequired = 0xC0000016;
constexpr std::uint32_t kNoSuchFile = 0xC000000F;
constexpr std::uint32_t kAccessDenied = 0xC0000022;
constexpr std::uint32_t kObjectNameInvalid = 0xC0000033;
constexpr std::uint32_t kObjectNameNotFound = 0xC0000034;
constexpr std::uint32_t kObjectPathNotFound = 0xC000003A;
constexpr std::uint32_t kSharingViolation = 0xC0000043;
constexpr std::uint32_t kNoSuchUser = 0xC0000064;
constexpr std::uint32_t kWrongPassword = 0xC000006A;
constexpr std::uint32_t kLogonFailure = 0xC000006D;
constexpr std::uint32_t kAccountRestriction = 0xC000006E;
constexpr std::uint32_t kAccountDisabled = 0xC0000072;
constexpr std::uint32_t kDiskFull = 0xC000007F;
constexpr std::uint32_t kMediaWriteProtected = 0xC00000A2;
constexpr std::uint32_t kBadNetworkName = 0xC00000CC;
constexpr std::uint32_t kLogonTypeNotGranted = 0xC000015B;
}  // namespace nt_status

// The reply's status field read the way its Flags2 says: an NT status, or
// (Samba 2.0, or a client that did not ask) a DOS error class in the low
// byte and its code in the high half.
Smb1Outcome outcomeOfStatus(std::uint32_t status, bool ntStatus);

}  // namespace lumiscan::smb1
