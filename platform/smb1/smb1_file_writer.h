// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/random_source.h"
#include "platform/smb1/smb1_offer.h"
#include "platform/smb1/smb1_outcome.h"
#include "platform/tcp_connector.h"

namespace lumiscan::smb1 {

class SessionTransport;

// The login that let the client in, chosen from the box's offer.
enum class LoginForm {
    none,
    ntlmV1,            // raw challenge, user level: user, LM and NTLMv1 responses
    badUserGuest,      // raw challenge: an unknown user name, no password, taken as guest
    anonymous,         // raw challenge: empty user, no password (a null session)
    shareLevel,        // anonymous session; the share's password in the tree connect
    ntlmsspV2,         // extended security: NTLMSSP with NTLMv2 and LMv2 responses
    ntlmsspGuest,      // extended security: unknown user, empty responses
    ntlmsspAnonymous,  // extended security: empty user, empty responses
};
std::string_view loginFormName(LoginForm form);

// Writes whole files onto one share of a box over SMB1 ("NT LM 0.12"),
// the way the boxes' Samba 2.x takes them: port 139 first, then 445; one
// command per message; writes cut to the server's MaxBufferSize. A
// password is never sent in plaintext. Not thread-safe: one user at a time.
class Smb1FileWriter {
public:
    Smb1FileWriter(platform::TcpConnector& connector, platform::RandomSource& random, Smb1Timeouts timeouts = {});
    ~Smb1FileWriter();
    Smb1FileWriter(const Smb1FileWriter&) = delete;
    Smb1FileWriter& operator=(const Smb1FileWriter&) = delete;

    // Logs in and connects to `share` of the box at `ipv4`. An empty user
    // asks for the guest login (an unknown user mapped to guest, then an
    // anonymous one); at share level `password` is the share's and `user`
    // is not used. A connection held before is ended first.
    Smb1Outcome connect(std::string_view ipv4, std::string_view share, std::string_view user,
                        std::string_view password);

    // Creates `path` (in the share: "dir\file" or "dir/file") or cuts it to
    // length zero, then writes all of `bytes`.
    Smb1Outcome writeWholeFile(std::string_view path, std::span<const std::uint8_t> bytes);

    // The size of the file at `path`; nullopt when it is missing or the
    // question failed (lastOutcome() tells which: pathNotFound for missing).
    std::optional<std::uint32_t> fileSize(std::string_view path);
    bool exists(std::string_view path) { return fileSize(path).has_value(); }

    // Ends the tree connection and the session; harmless when not connected.
    void disconnect();

    [[nodiscard]] Smb1Outcome lastOutcome() const { return last_; }
    [[nodiscard]] const Smb1Offer& offer() const { return offer_; }
    [[nodiscard]] LoginForm loginForm() const { return form_; }

private:
    struct Exchange;
    Smb1Outcome exchange(const std::vector<std::uint8_t>& request, std::uint8_t command, Exchange& out);
    Smb1Outcome plainLogin(std::string_view user, std::span<const std::uint8_t> lm, std::span<const std::uint8_t> nt);
    Smb1Outcome ntlmsspLogin(std::string_view user, std::string_view password, bool withPassword);
    Smb1Outcome logIn(std::string_view user, std::string_view password);
    Smb1Outcome treeConnect(std::string_view ipv4, std::string_view share, std::string_view password);
    Smb1Outcome writeChunks(std::uint16_t fid, std::span<const std::uint8_t> bytes);
    Smb1Outcome finish(Smb1Outcome outcome) { return last_ = outcome; }

    platform::TcpConnector& connector_;
    platform::RandomSource& random_;
    Smb1Timeouts timeouts_;
    std::unique_ptr<SessionTransport> transport_;
    Smb1Offer offer_;
    LoginForm form_ = LoginForm::none;
    Smb1Outcome last_ = Smb1Outcome::notConnected;
    std::uint16_t tid_ = 0;
    std::uint16_t uid_ = 0;
    std::uint16_t mid_ = 0;
    bool connected_ = false;
};

}  // namespace lumiscan::smb1
