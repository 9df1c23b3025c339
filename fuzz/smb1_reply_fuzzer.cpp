// SPDX-License-Identifier: MIT
// What an SMB1 server sends our client. The first byte picks how the rest
// is taken: 0, one SMB message read by every reply parser and as an
// NTLMSSP challenge; 1 to 3, the server's side of a whole session (a
// guest login and a write, a user login and a write, the offer reader),
// fed to the client through a scripted stream, on port 139 or, with bit 2
// set, on 445 alone (no session request).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/random_source.h"
#include "platform/smb1/ntlmssp.h"
#include "platform/smb1/smb1_file_writer.h"
#include "platform/smb1/smb1_offer.h"
#include "platform/smb1/smb1_replies.h"
#include "platform/smb1/smb1_requests.h"
#include "tests/support/scripted_smb_server.h"

using namespace lumiscan;

namespace {

class FixedRandom final : public platform::RandomSource {
public:
    void fill(std::span<std::uint8_t> bytes) override {
        for (auto& b : bytes) b = 0x5a;
    }
};

void parseEveryWay(std::span<const std::uint8_t> message) {
    const std::uint16_t mid = message.size() >= 32 ? static_cast<std::uint16_t>(message[30] | (message[31] << 8)) : 0;
    const std::uint8_t commands[] = {smb1::command::kNegotiate,       smb1::command::kSessionSetupAndX,
                                     smb1::command::kTreeConnectAndX, smb1::command::kNtCreateAndX,
                                     smb1::command::kWriteAndX,       smb1::command::kClose,
                                     smb1::command::kQueryInformation};
    for (const std::uint8_t command : commands) {
        const auto reply = smb1::parseReply(message, command, mid);
        if (!reply) continue;
        FUZZ_CHECK(reply->command == command);
        FUZZ_CHECK(reply->words.size() % 2 == 0);
        FUZZ_CHECK(reply->bytesOffset + reply->bytes.size() <= message.size());
        if (const auto negotiate = smb1::parseNegotiate(*reply); negotiate && negotiate->dialectAccepted) {
            FUZZ_CHECK(negotiate->challenge.size() <= reply->bytes.size());
            FUZZ_CHECK(negotiate->securityBlob.size() <= reply->bytes.size());
        }
        if (const auto setup = smb1::parseSessionSetup(*reply)) {
            FUZZ_CHECK(setup->securityBlob.size() <= reply->bytes.size());
        }
        (void)smb1::parseNtCreate(*reply);
        (void)smb1::parseWrite(*reply);
        (void)smb1::parseQueryInformation(*reply);
    }
    if (const auto challenge = smb1::parseNtlmsspChallenge(message)) {
        FUZZ_CHECK(challenge->targetInfo.size() <= message.size());
    }
}

void runSession(std::uint8_t mode, bool direct, std::span<const std::uint8_t> server) {
    testing::ScriptedConnector connector;
    testing::ScriptedConnector::Port port;
    port.status = platform::TcpConnector::Status::connected;
    port.preloaded.assign(server.begin(), server.end());
    port.whenDrained = platform::TcpStream::Status::closed;
    connector.ports[direct ? 445 : 139] = port;
    if (mode == 3) {
        const auto offer = smb1::readSmb1Offer(connector, "198.18.0.2");
        FUZZ_CHECK(offer.outcome != smb1::Smb1Outcome::ok || offer.dialectAccepted);
        return;
    }
    FixedRandom random;
    smb1::Smb1FileWriter writer(connector, random);
    const std::vector<std::uint8_t> bytes(9000, 0x42);
    auto outcome = mode == 1 ? writer.connect("198.18.0.2", "HDD_1", "", "")
                             : writer.connect("198.18.0.2", "HDD_1", "lumi", "Secret1");
    FUZZ_CHECK(writer.lastOutcome() == outcome);
    if (outcome == smb1::Smb1Outcome::ok) {
        outcome = writer.writeWholeFile("dir\\file", bytes);
        FUZZ_CHECK(writer.lastOutcome() == outcome);
        const auto size = writer.fileSize("dir\\file");
        FUZZ_CHECK(size.has_value() == (writer.lastOutcome() == smb1::Smb1Outcome::ok));
    } else {
        // A failed connect leaves nothing to write through.
        FUZZ_CHECK(writer.writeWholeFile("dir\\file", bytes) == smb1::Smb1Outcome::notConnected);
    }
    writer.disconnect();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    const std::uint8_t mode = data[0] % 4;
    if (mode == 0) {
        parseEveryWay(rest);
    } else {
        runSession(mode, (data[0] & 4) != 0, rest);
    }
    return 0;
}
