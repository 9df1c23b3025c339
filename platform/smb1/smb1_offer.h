// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/smb1/smb1_outcome.h"
#include "platform/tcp_connector.h"

namespace lumiscan::smb1 {

// How long the client waits: for a TCP handshake, and for each reply.
struct Smb1Timeouts {
    std::chrono::milliseconds connect{3000};
    std::chrono::milliseconds reply{10000};
};

// What a server offers in its answer to an "NT LM 0.12" negotiate, before
// any login. A caller uses it to choose a client: a box with extended
// security also talks to libsmbclient, one with a raw challenge only to ours.
struct Smb1Offer {
    // ok when the server answered the negotiate with that dialect;
    // noServer, noDialect, timedOut or protocolError otherwise.
    Smb1Outcome outcome = Smb1Outcome::noServer;
    std::uint16_t port = 0;  // 139 (NetBIOS session) or 445 (direct)
    bool dialectAccepted = false;
    bool extendedSecurity = false;                         // NTLMSSP in the session setup
    std::optional<std::array<std::uint8_t, 8>> challenge;  // the raw challenge otherwise
    bool userLevel = false;                                // SecurityMode bit 0; share level when false
    bool encryptedPasswords = false;                       // SecurityMode bit 1; plaintext when false
    std::uint32_t maxBufferSize = 0;
    std::uint32_t capabilities = 0;
    bool unicode = false;   // CAP_UNICODE
    bool ntStatus = false;  // CAP_STATUS32
    std::string domain;     // the server's domain (workgroup) if given, UTF-8
    std::uint32_t sessionKey = 0;
};

// Connects to `ipv4` (port 139 first, then 445), negotiates and hangs up.
Smb1Offer readSmb1Offer(platform::TcpConnector& connector, std::string_view ipv4, Smb1Timeouts timeouts = {});

}  // namespace lumiscan::smb1
