// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lumiscan::smb1 {

// Command codes (MS-CIFS 2.2.2.1).
namespace command {
constexpr std::uint8_t kClose = 0x04;
constexpr std::uint8_t kQueryInformation = 0x08;
constexpr std::uint8_t kWriteAndX = 0x2F;
constexpr std::uint8_t kTreeDisconnect = 0x71;
constexpr std::uint8_t kNegotiate = 0x72;
constexpr std::uint8_t kSessionSetupAndX = 0x73;
constexpr std::uint8_t kLogoffAndX = 0x74;
constexpr std::uint8_t kTreeConnectAndX = 0x75;
constexpr std::uint8_t kNtCreateAndX = 0xA2;
}  // namespace command

namespace flags2 {
constexpr std::uint16_t kLongNames = 0x0001;
constexpr std::uint16_t kIsLongName = 0x0040;
constexpr std::uint16_t kExtendedSecurity = 0x0800;
constexpr std::uint16_t kNtStatus = 0x4000;
constexpr std::uint16_t kUnicode = 0x8000;
}  // namespace flags2

// What the header of each request carries, and how its strings are sent.
struct RequestContext {
    std::uint16_t tid = 0;
    std::uint16_t uid = 0;
    std::uint16_t mid = 0;
    std::uint16_t pid = 0x4c53;  // any fixed value: one process, one request at a time
    bool unicode = false;        // the server's capabilities had CAP_UNICODE
    bool extendedSecurity = true;
};

// Each builder returns one whole SMB message (header, words, bytes) without
// the 4-byte session framing; no AndX chaining. Strings are taken as UTF-8
// and sent as UTF-16LE or OEM after `unicode`; OEM sends the bytes as they
// are (the boxes' paths are ASCII).
std::vector<std::uint8_t> negotiateRequest(const RequestContext& context);

// The NT LM 0.12 form without extended security (WordCount 13).
struct PlainSessionSetup {
    std::uint16_t maxBufferSize = 16644;
    std::uint32_t sessionKey = 0;  // echoes the negotiate response's
    std::span<const std::uint8_t> lmResponse;
    std::span<const std::uint8_t> ntResponse;
    std::string_view user;
    std::string_view domain;
};
std::vector<std::uint8_t> plainSessionSetupRequest(const RequestContext& context, const PlainSessionSetup& fields);

// The extended-security form (WordCount 12) carrying an NTLMSSP message.
std::vector<std::uint8_t> blobSessionSetupRequest(const RequestContext& context, std::uint16_t maxBufferSize,
                                                  std::uint32_t sessionKey, std::span<const std::uint8_t> blob);

// `path` is "\\SERVER\SHARE"; `password` is empty at user level.
std::vector<std::uint8_t> treeConnectRequest(const RequestContext& context, std::span<const std::uint8_t> password,
                                             std::string_view path);

// Opens `path` (relative to the share, "\dir\file") for writing, created or
// cut to length zero (FILE_OVERWRITE_IF).
std::vector<std::uint8_t> ntCreateRequest(const RequestContext& context, std::string_view path);

// Bytes between the header's start and the data of a write request; a
// chunk fits a MaxBufferSize when this plus its length does.
constexpr std::size_t kWriteDataOffset = 60;
std::vector<std::uint8_t> writeRequest(const RequestContext& context, std::uint16_t fid, std::uint32_t offset,
                                       std::span<const std::uint8_t> data);

std::vector<std::uint8_t> closeRequest(const RequestContext& context, std::uint16_t fid);
std::vector<std::uint8_t> queryInformationRequest(const RequestContext& context, std::string_view path);
std::vector<std::uint8_t> treeDisconnectRequest(const RequestContext& context);
std::vector<std::uint8_t> logoffRequest(const RequestContext& context);

}  // namespace lumiscan::smb1
