// SPDX-License-Identifier: MIT
#include "platform/smb1/smb1_file_writer.h"

#include <algorithm>

#include "platform/smb1/ntlm_responses.h"
#include "platform/smb1/ntlmssp.h"
#include "platform/smb1/session_transport.h"
#include "platform/smb1/smb1_negotiation.h"
#include "platform/smb1/smb1_replies.h"
#include "platform/smb1/smb1_requests.h"
#include "platform/smb1/smb1_status.h"

namespace lumiscan::smb1 {

namespace {

using Clock = std::chrono::steady_clock;

// A name no box has an account for: with "map to guest = bad user" it is
// taken as guest, and no hash of anything goes with it.
constexpr std::string_view kGuestUser = "lumiscan-guest";
constexpr std::string_view kWorkstation = "LUMISCAN";
// What we accept in one reply; the boxes' replies to us are small.
constexpr std::uint16_t kOwnMaxBuffer = 16644;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string_view loginFormName(LoginForm form) {
    switch (form) {
        case LoginForm::none: return "none";
        case LoginForm::ntlmV1: return "user with LM and NTLMv1 responses";
        case LoginForm::badUserGuest: return "guest (unknown user)";
        case LoginForm::anonymous: return "anonymous";
        case LoginForm::shareLevel: return "share password";
        case LoginForm::ntlmsspV2: return "NTLMSSP with NTLMv2";
        case LoginForm::ntlmsspGuest: return "NTLMSSP guest (unknown user)";
        case LoginForm::ntlmsspAnonymous: return "NTLMSSP anonymous";
    }
    return "none";
}

struct Smb1FileWriter::Exchange {
    std::vector<std::uint8_t> message;
    Reply reply;
};

Smb1FileWriter::Smb1FileWriter(platform::TcpConnector& connector, platform::RandomSource& random, Smb1Timeouts timeouts)
    : connector_(connector), random_(random), timeouts_(timeouts) {}

Smb1FileWriter::~Smb1FileWriter() { disconnect(); }

Smb1Outcome Smb1FileWriter::exchange(const std::vector<std::uint8_t>& request, std::uint8_t commandCode,
                                     Exchange& out) {
    if (!transport_) return Smb1Outcome::notConnected;
    if (auto sent = transport_->send(request, Clock::now() + timeouts_.reply); sent != Smb1Outcome::ok) return sent;
    if (auto got = transport_->receive(out.message, Clock::now() + timeouts_.reply); got != Smb1Outcome::ok) return got;
    const auto reply = parseReply(out.message, commandCode, mid_);
    if (!reply) return Smb1Outcome::protocolError;
    out.reply = *reply;
    return Smb1Outcome::ok;
}

Smb1Outcome Smb1FileWriter::plainLogin(std::string_view user, std::span<const std::uint8_t> lm,
                                       std::span<const std::uint8_t> nt) {
    RequestContext context{0, 0, ++mid_, 0x4c53, offer_.unicode, false};
    PlainSessionSetup fields;
    fields.maxBufferSize = kOwnMaxBuffer;
    fields.sessionKey = offer_.sessionKey;
    fields.lmResponse = lm;
    fields.ntResponse = nt;
    fields.user = user;
    Exchange ex;
    if (auto outcome = exchange(plainSessionSetupRequest(context, fields), command::kSessionSetupAndX, ex);
        outcome != Smb1Outcome::ok) {
        return outcome;
    }
    if (ex.reply.status != 0) return outcomeOfStatus(ex.reply.status, ex.reply.ntStatus());
    if (!parseSessionSetup(ex.reply)) return Smb1Outcome::protocolError;
    uid_ = ex.reply.uid;
    return Smb1Outcome::ok;
}

Smb1Outcome Smb1FileWriter::ntlmsspLogin(std::string_view user, std::string_view password, bool withPassword) {
    RequestContext context{0, 0, ++mid_, 0x4c53, offer_.unicode, true};
    Exchange ex;
    if (auto outcome = exchange(blobSessionSetupRequest(context, kOwnMaxBuffer, offer_.sessionKey, ntlmsspNegotiate()),
                                command::kSessionSetupAndX, ex);
        outcome != Smb1Outcome::ok) {
        return outcome;
    }
    if (ex.reply.status != nt_status::kMoreProcessingRequired) {
        return ex.reply.status == 0 ? Smb1Outcome::protocolError
                                    : outcomeOfStatus(ex.reply.status, ex.reply.ntStatus());
    }
    const auto setup = parseSessionSetup(ex.reply);
    if (!setup) return Smb1Outcome::protocolError;
    const auto challenge = parseNtlmsspChallenge(setup->securityBlob);
    if (!challenge) return Smb1Outcome::protocolError;
    const std::uint16_t uid = ex.reply.uid;

    using namespace ntlmssp_flag;
    std::uint32_t flags = challenge->flags & (kUnicode | kOem | kRequestTarget | kNtlm | kExtendedSessionSecurity |
                                              kTargetInfo | k128 | k56);
    if ((flags & kUnicode) != 0) flags &= ~kOem;
    std::vector<std::uint8_t> lm;
    std::vector<std::uint8_t> nt;
    if (withPassword) {
        Challenge8 client{};
        random_.fill(client);
        const Digest16 v2 = ntlmV2Hash(password, user, challenge->targetName);
        const Response24 lmv2 = lmV2Response(v2, challenge->serverChallenge, client);
        lm.assign(lmv2.begin(), lmv2.end());
        nt = ntlmV2Response(v2, challenge->serverChallenge, client, challenge->timestamp.value_or(0),
                            challenge->targetInfo);
    } else if (user.empty()) {
        flags |= kAnonymous;
    }
    NtlmsspAuthenticate fields;
    fields.flags = flags;
    fields.lmResponse = lm;
    fields.ntResponse = nt;
    fields.domain = withPassword ? std::string_view(challenge->targetName) : std::string_view();
    fields.user = user;
    fields.workstation = kWorkstation;
    const auto blob = ntlmsspAuthenticate(fields);

    RequestContext second{0, uid, ++mid_, 0x4c53, offer_.unicode, true};
    if (auto outcome = exchange(blobSessionSetupRequest(second, kOwnMaxBuffer, offer_.sessionKey, blob),
                                command::kSessionSetupAndX, ex);
        outcome != Smb1Outcome::ok) {
        return outcome;
    }
    if (ex.reply.status != 0) return outcomeOfStatus(ex.reply.status, ex.reply.ntStatus());
    if (!parseSessionSetup(ex.reply)) return Smb1Outcome::protocolError;
    uid_ = ex.reply.uid != 0 ? ex.reply.uid : uid;
    return Smb1Outcome::ok;
}

Smb1Outcome Smb1FileWriter::logIn(std::string_view user, std::string_view password) {
    const bool guest = user.empty();
    if (offer_.extendedSecurity) {
        if (!guest) {
            form_ = LoginForm::ntlmsspV2;
            return ntlmsspLogin(user, password, true);
        }
        form_ = LoginForm::ntlmsspGuest;
        auto outcome = ntlmsspLogin(kGuestUser, {}, false);
        if (outcome != Smb1Outcome::loginRefused) return outcome;
        form_ = LoginForm::ntlmsspAnonymous;
        outcome = ntlmsspLogin({}, {}, false);
        return outcome == Smb1Outcome::loginRefused ? Smb1Outcome::guestRefused : outcome;
    }
    if (!offer_.userLevel) {
        // Share level: the session is anyone's, the password goes with the share.
        form_ = LoginForm::shareLevel;
        return plainLogin({}, {}, {});
    }
    if (!guest) {
        if (!offer_.encryptedPasswords || !offer_.challenge) return Smb1Outcome::plaintextOnly;
        form_ = LoginForm::ntlmV1;
        const Response24 lm = responseFromHash(lmHash(password), *offer_.challenge);
        const Response24 nt = responseFromHash(ntHash(password), *offer_.challenge);
        return plainLogin(user, lm, nt);
    }
    form_ = LoginForm::badUserGuest;
    auto outcome = plainLogin(kGuestUser, {}, {});
    if (outcome != Smb1Outcome::loginRefused && outcome != Smb1Outcome::accessDenied) return outcome;
    form_ = LoginForm::anonymous;
    outcome = plainLogin({}, {}, {});
    return (outcome == Smb1Outcome::loginRefused || outcome == Smb1Outcome::accessDenied) ? Smb1Outcome::guestRefused
                                                                                          : outcome;
}

Smb1Outcome Smb1FileWriter::treeConnect(std::string_view ipv4, std::string_view share, std::string_view password) {
    std::vector<std::uint8_t> proof;
    if (form_ == LoginForm::shareLevel && !password.empty()) {
        if (!offer_.encryptedPasswords || !offer_.challenge) return Smb1Outcome::plaintextOnly;
        const Response24 response = responseFromHash(ntHash(password), *offer_.challenge);
        proof.assign(response.begin(), response.end());
    } else if (form_ != LoginForm::shareLevel) {
        // User level: the password field holds a single zero byte.
        proof.push_back(0);
    }
    const std::string path = "\\\\" + std::string(ipv4) + "\\" + std::string(share);
    RequestContext context{0, uid_, ++mid_, 0x4c53, offer_.unicode, offer_.extendedSecurity};
    Exchange ex;
    if (auto outcome = exchange(treeConnectRequest(context, proof, path), command::kTreeConnectAndX, ex);
        outcome != Smb1Outcome::ok) {
        return outcome;
    }
    if (ex.reply.status != 0) return outcomeOfStatus(ex.reply.status, ex.reply.ntStatus());
    tid_ = ex.reply.tid;
    return Smb1Outcome::ok;
}

Smb1Outcome Smb1FileWriter::connect(std::string_view ipv4, std::string_view share, std::string_view user,
                                    std::string_view password) {
    disconnect();
    form_ = LoginForm::none;
    mid_ = 0;
    Negotiated negotiated = negotiate(connector_, ipv4, timeouts_);
    offer_ = negotiated.offer;
    if (offer_.outcome != Smb1Outcome::ok) return finish(offer_.outcome);
    transport_ = std::move(negotiated.transport);
    if (!offer_.unicode && !isAscii(share)) return finish(Smb1Outcome::shareUnknown);
    if (auto outcome = logIn(user, password); outcome != Smb1Outcome::ok) {
        disconnect();
        return finish(outcome);
    }
    if (auto outcome = treeConnect(ipv4, share, password); outcome != Smb1Outcome::ok) {
        disconnect();
        return finish(outcome);
    }
    connected_ = true;
    return finish(Smb1Outcome::ok);
}

Smb1Outcome Smb1FileWriter::writeChunks(std::uint16_t fid, std::span<const std::uint8_t> bytes) {
    // A request may be no larger than the server's buffer: boxes offer as
    // little as 4356 bytes.
    const std::size_t limit = std::min<std::size_t>(offer_.maxBufferSize, 0xFFFF);
    if (limit <= kWriteDataOffset) return Smb1Outcome::protocolError;
    const std::size_t chunk = limit - kWriteDataOffset;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::size_t length = std::min(chunk, bytes.size() - offset);
        RequestContext context{tid_, uid_, ++mid_, 0x4c53, offer_.unicode, offer_.extendedSecurity};
        Exchange ex;
        if (auto outcome =
                exchange(writeRequest(context, fid, static_cast<std::uint32_t>(offset), bytes.subspan(offset, length)),
                         command::kWriteAndX, ex);
            outcome != Smb1Outcome::ok) {
            return outcome;
        }
        if (ex.reply.status != 0) return outcomeOfStatus(ex.reply.status, ex.reply.ntStatus());
        const auto written = parseWrite(ex.reply);
        if (!written || *written > length) return Smb1Outcome::protocolError;
        // A server writes less than asked when its disk is full.
        if (*written < length) return Smb1Outcome::diskFull;
        offset += length;
    }
    return Smb1Outcome::ok;
}

Smb1Outcome Smb1FileWriter::writeWholeFile(std::string_view path, std::span<const std::uint8_t> bytes) {
    if (!connected_) return finish(Smb1Outcome::notConnected);
    if (!offer_.unicode && !isAscii(path)) return finish(Smb1Outcome::pathNotFound);
    if (bytes.size() > 0xFFFFFFFFu) return finish(Smb1Outcome::diskFull);
    RequestContext context{tid_, uid_, ++mid_, 0x4c53, offer_.unicode, offer_.extendedSecurity};
    Exchange ex;
    if (auto outcome = exchange(ntCreateRequest(context, path), command::kNtCreateAndX, ex);
        outcome != Smb1Outcome::ok) {
        return finish(outcome);
    }
    if (ex.reply.status != 0) return finish(outcomeOfStatus(ex.reply.status, ex.reply.ntStatus()));
    const auto fid = parseNtCreate(ex.reply);
    if (!fid) return finish(Smb1Outcome::protocolError);

    const Smb1Outcome written = writeChunks(*fid, bytes);
    if (written == Smb1Outcome::timedOut || written == Smb1Outcome::protocolError) return finish(written);
    // Closed also after a failed write, so the box keeps no open handle;
    // the close may report a late write error of its own.
    RequestContext closing{tid_, uid_, ++mid_, 0x4c53, offer_.unicode, offer_.extendedSecurity};
    const Smb1Outcome closed = exchange(closeRequest(closing, *fid), command::kClose, ex);
    if (written != Smb1Outcome::ok) return finish(written);
    if (closed != Smb1Outcome::ok) return finish(closed);
    return finish(outcomeOfStatus(ex.reply.status, ex.reply.ntStatus()));
}

std::optional<std::uint32_t> Smb1FileWriter::fileSize(std::string_view path) {
    if (!connected_) {
        finish(Smb1Outcome::notConnected);
        return std::nullopt;
    }
    if (!offer_.unicode && !isAscii(path)) {
        finish(Smb1Outcome::pathNotFound);
        return std::nullopt;
    }
    RequestContext context{tid_, uid_, ++mid_, 0x4c53, offer_.unicode, offer_.extendedSecurity};
    Exchange ex;
    if (auto outcome = exchange(queryInformationRequest(context, path), command::kQueryInformation, ex);
        outcome != Smb1Outcome::ok) {
        finish(outcome);
        return std::nullopt;
    }
    if (ex.reply.status != 0) {
        finish(outcomeOfStatus(ex.reply.status, ex.reply.ntStatus()));
        return std::nullopt;
    }
    const auto size = parseQueryInformation(ex.reply);
    finish(size ? Smb1Outcome::ok : Smb1Outcome::protocolError);
    return size;
}

void Smb1FileWriter::disconnect() {
    if (transport_ && connected_) {
        // Polite but short: a box that stopped answering is left at once.
        const Smb1Timeouts saved = timeouts_;
        timeouts_.reply = std::min(timeouts_.reply, std::chrono::milliseconds(2000));
        Exchange ex;
        RequestContext context{tid_, uid_, ++mid_, 0x4c53, offer_.unicode, offer_.extendedSecurity};
        if (exchange(treeDisconnectRequest(context), command::kTreeDisconnect, ex) == Smb1Outcome::ok) {
            RequestContext logoff{0, uid_, ++mid_, 0x4c53, offer_.unicode, offer_.extendedSecurity};
            exchange(logoffRequest(logoff), command::kLogoffAndX, ex);
        }
        timeouts_ = saved;
    }
    if (transport_) transport_->close();
    transport_.reset();
    connected_ = false;
    tid_ = 0;
    uid_ = 0;
}

}  // namespace lumiscan::smb1
