// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumiscan::smb1 {

// One SMB reply split into its parts, each checked against what arrived.
// Of an AndX reply only the first command is read; what follows is ignored.
struct Reply {
    std::uint8_t command = 0;
    std::uint32_t status = 0;
    std::uint8_t flags = 0;
    std::uint16_t flags2 = 0;
    std::uint16_t tid = 0;
    std::uint16_t uid = 0;
    std::uint16_t mid = 0;
    std::span<const std::uint8_t> words;
    std::span<const std::uint8_t> bytes;
    std::size_t bytesOffset = 0;  // of `bytes` from the header's start, for string alignment

    [[nodiscard]] bool ntStatus() const;
    [[nodiscard]] bool unicode() const;
};

// nullopt unless `message` is a complete SMB1 reply (magic, reply flag,
// word and byte counts inside the message) to `command` with `mid`.
std::optional<Reply> parseReply(std::span<const std::uint8_t> message, std::uint8_t command, std::uint16_t mid);

namespace capability {
constexpr std::uint32_t kUnicode = 0x00000004;
constexpr std::uint32_t kStatus32 = 0x00000040;
constexpr std::uint32_t kExtendedSecurity = 0x80000000;
}  // namespace capability

struct NegotiateResponse {
    bool dialectAccepted = false;
    std::uint8_t securityMode = 0;
    std::uint32_t maxBufferSize = 0;
    std::uint32_t sessionKey = 0;
    std::uint32_t capabilities = 0;
    bool extendedSecurity = false;
    std::vector<std::uint8_t> challenge;     // raw challenge (8 bytes at the boxes)
    std::string domain;                      // UTF-8; empty when not sent
    std::vector<std::uint8_t> securityBlob;  // with extended security
};
// nullopt when the words or bytes do not hold what their counts promise.
std::optional<NegotiateResponse> parseNegotiate(const Reply& reply);

struct SessionSetupResponse {
    bool guest = false;                      // Action bit 0
    std::vector<std::uint8_t> securityBlob;  // extended form only
};
std::optional<SessionSetupResponse> parseSessionSetup(const Reply& reply);

// The file id of an NT_CREATE_ANDX reply.
std::optional<std::uint16_t> parseNtCreate(const Reply& reply);

// The count of bytes a WRITE_ANDX reply says were written.
std::optional<std::uint32_t> parseWrite(const Reply& reply);

// The file size of a QUERY_INFORMATION reply.
std::optional<std::uint32_t> parseQueryInformation(const Reply& reply);

// A null-terminated string at `at` within `bytes` (UTF-16LE after the
// alignment rule, or OEM), as UTF-8; stops at the end of the bytes.
std::string readString(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bytesOffset, bool unicode,
                       bool aligned);

}  // namespace lumiscan::smb1
