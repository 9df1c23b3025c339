// SPDX-License-Identifier: MIT
#include "platform/smb1/smb1_negotiation.h"

#include <algorithm>

#include "platform/smb1/smb1_replies.h"
#include "platform/smb1/smb1_requests.h"
#include "platform/smb1/smb1_status.h"

namespace lumiscan::smb1 {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kNetbiosPort = 139;
constexpr std::uint16_t kDirectPort = 445;

Negotiated negotiateOn(SessionTransport& transport, std::uint16_t port, const Smb1Timeouts& timeouts) {
    Negotiated out;
    out.offer.port = port;
    RequestContext context;
    if (auto sent = transport.send(negotiateRequest(context), Clock::now() + timeouts.reply); sent != Smb1Outcome::ok) {
        out.offer.outcome = sent;
        return out;
    }
    std::vector<std::uint8_t> message;
    if (auto got = transport.receive(message, Clock::now() + timeouts.reply); got != Smb1Outcome::ok) {
        // A server with SMB1 turned off (today's Samba) hangs up on an
        // SMB1 negotiate instead of answering it.
        out.offer.outcome = transport.peerClosed() ? Smb1Outcome::noDialect : got;
        return out;
    }
    // An SMB2 server may answer an SMB1 negotiate with an SMB2 one
    // ("\xfeSMB"): that, too, is a server without our dialect.
    if (message.size() >= 4 && message[0] == 0xFE && message[1] == 'S' && message[2] == 'M' && message[3] == 'B') {
        out.offer.outcome = Smb1Outcome::noDialect;
        return out;
    }
    const auto reply = parseReply(message, command::kNegotiate, context.mid);
    if (!reply) {
        out.offer.outcome = Smb1Outcome::protocolError;
        return out;
    }
    if (reply->status != 0) {
        out.offer.outcome = Smb1Outcome::noDialect;
        return out;
    }
    const auto parsed = parseNegotiate(*reply);
    if (!parsed) {
        out.offer.outcome = Smb1Outcome::protocolError;
        return out;
    }
    if (!parsed->dialectAccepted) {
        out.offer.outcome = Smb1Outcome::noDialect;
        return out;
    }
    Smb1Offer& offer = out.offer;
    offer.dialectAccepted = true;
    offer.extendedSecurity = parsed->extendedSecurity;
    offer.userLevel = (parsed->securityMode & 0x01) != 0;
    offer.encryptedPasswords = (parsed->securityMode & 0x02) != 0;
    offer.maxBufferSize = parsed->maxBufferSize;
    offer.capabilities = parsed->capabilities;
    offer.unicode = (parsed->capabilities & capability::kUnicode) != 0;
    offer.ntStatus = (parsed->capabilities & capability::kStatus32) != 0;
    offer.domain = parsed->domain;
    offer.sessionKey = parsed->sessionKey;
    if (!parsed->extendedSecurity) {
        // Encrypted passwords need the 8-byte challenge the responses are made of.
        if (parsed->challenge.size() == 8) {
            std::array<std::uint8_t, 8> challenge{};
            std::copy(parsed->challenge.begin(), parsed->challenge.end(), challenge.begin());
            offer.challenge = challenge;
        } else if (offer.encryptedPasswords) {
            offer.outcome = Smb1Outcome::protocolError;
            return out;
        }
    }
    out.securityBlob = parsed->securityBlob;
    offer.outcome = Smb1Outcome::ok;
    return out;
}

}  // namespace

Negotiated negotiate(platform::TcpConnector& connector, std::string_view ipv4, const Smb1Timeouts& timeouts) {
    Negotiated last;
    last.offer.outcome = Smb1Outcome::noServer;
    bool anyConnected = false;
    for (const std::uint16_t port : {kNetbiosPort, kDirectPort}) {
        auto connection = connector.connect(ipv4, port, Clock::now() + timeouts.connect);
        if (connection.status != platform::TcpConnector::Status::connected || !connection.stream) continue;
        anyConnected = true;
        auto transport = std::make_unique<SessionTransport>(std::move(connection.stream));
        if (port == kNetbiosPort) {
            const auto started = transport->startNetbiosSession(Clock::now() + timeouts.reply);
            if (started != Smb1Outcome::ok) {
                last = Negotiated{};
                last.offer.port = port;
                last.offer.outcome = started == Smb1Outcome::noServer ? Smb1Outcome::noServer : started;
                continue;
            }
        }
        Negotiated attempt = negotiateOn(*transport, port, timeouts);
        if (attempt.offer.outcome == Smb1Outcome::ok) {
            attempt.transport = std::move(transport);
            return attempt;
        }
        // A box that answered on 139 has said what it speaks; 445 is only
        // tried when 139 had no SMB server behind it.
        return attempt;
    }
    if (!anyConnected) last.offer.outcome = Smb1Outcome::noServer;
    return last;
}

Smb1Offer readSmb1Offer(platform::TcpConnector& connector, std::string_view ipv4, Smb1Timeouts timeouts) {
    Negotiated negotiated = negotiate(connector, ipv4, timeouts);
    if (negotiated.transport) negotiated.transport->close();
    return negotiated.offer;
}

}  // namespace lumiscan::smb1
