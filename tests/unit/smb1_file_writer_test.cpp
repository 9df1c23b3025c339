// SPDX-License-Identifier: MIT
// The whole client over scripted streams: which login it picks for which
// box, what reaches the box's disk, how writes are cut to a small
// MaxBufferSize, and what each refusal or fault comes to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/random_source.h"
#include "platform/smb1/smb1_file_writer.h"
#include "platform/smb1/smb1_offer.h"
#include "tests/support/fake_smb1_box.h"
#include "tests/support/hex_bytes.h"
#include "tests/support/scripted_smb_server.h"

using namespace lumiscan;
using namespace lumiscan::smb1;
using lumiscan::testing::Bytes;
using lumiscan::testing::FakeSmb1Box;
using lumiscan::testing::ScriptedConnector;
using Status = platform::TcpConnector::Status;

namespace {

class CountingRandom final : public platform::RandomSource {
public:
    void fill(std::span<std::uint8_t> bytes) override {
        for (auto& b : bytes) b = next_++;
    }

private:
    std::uint8_t next_ = 1;
};

constexpr const char* kPath = ".systemfile\\.codepages\\codepage.950";
constexpr const char* kStored = "\\.systemfile\\.codepages\\codepage.950";

Bytes payload(std::size_t size) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(i * 31 + i / 256);
    return out;
}

struct Rig {
    FakeSmb1Box box;
    ScriptedConnector connector;
    CountingRandom random;

    // The box on port 139 (the boxes' only port) unless told otherwise.
    void serve(std::uint16_t port = 139, std::size_t dribble = 0) {
        ScriptedConnector::Port p;
        p.status = Status::connected;
        p.responder = box.responder();
        p.dribble = dribble;
        connector.ports[port] = p;
    }
};

// Commands of the messages the client sent, in order.
std::vector<std::uint8_t> commandsSent(const ScriptedConnector& connector) {
    std::vector<std::uint8_t> out;
    for (const auto& m : connector.messages()) out.push_back(m[4]);
    return out;
}

}  // namespace

TEST(Smb1FileWriter, PicksTheLoginTheBoxOffers) {
    enum Guest { badUserGuest, neverGuest, noOneIn };
    struct Case {
        const char* what;
        bool extended;
        bool userLevel;
        Guest guest;
        const char* user;
        const char* password;
        LoginForm form;
        Smb1Outcome outcome;
        std::vector<std::string> logins;  // as the box saw them
    };
    const Case cases[] = {
        {"user with the right password",
         false,
         true,
         badUserGuest,
         "lumi",
         "Secret1",
         LoginForm::ntlmV1,
         Smb1Outcome::ok,
         {"ntlmv1 lumi ok"}},
        {"user with a wrong password",
         false,
         true,
         badUserGuest,
         "lumi",
         "wrong",
         LoginForm::ntlmV1,
         Smb1Outcome::loginRefused,
         {"ntlmv1 lumi refused"}},
        {"guest, unknown users taken as guest",
         false,
         true,
         badUserGuest,
         "",
         "",
         LoginForm::badUserGuest,
         Smb1Outcome::ok,
         {"nopassword lumiscan-guest ok"}},
        {"guest, map to guest = never",
         false,
         true,
         neverGuest,
         "",
         "",
         LoginForm::anonymous,
         Smb1Outcome::ok,
         {"nopassword lumiscan-guest refused", "nopassword (anonymous) ok"}},
        {"guest, no one let in",
         false,
         true,
         noOneIn,
         "",
         "",
         LoginForm::anonymous,
         Smb1Outcome::guestRefused,
         {"nopassword lumiscan-guest refused", "nopassword (anonymous) refused"}},
        {"share level, right share password",
         false,
         false,
         badUserGuest,
         "",
         "ShareWord",
         LoginForm::shareLevel,
         Smb1Outcome::ok,
         {"share-level session"}},
        {"share level, wrong share password",
         false,
         false,
         badUserGuest,
         "",
         "nope",
         LoginForm::shareLevel,
         Smb1Outcome::loginRefused,
         {"share-level session"}},
        {"NTLMSSP user",
         true,
         true,
         badUserGuest,
         "lumi",
         "Secret1",
         LoginForm::ntlmsspV2,
         Smb1Outcome::ok,
         {"ntlmv2 lumi ok"}},
        {"NTLMSSP user, wrong password",
         true,
         true,
         badUserGuest,
         "lumi",
         "wrong",
         LoginForm::ntlmsspV2,
         Smb1Outcome::loginRefused,
         {"ntlmv2 lumi refused"}},
        {"NTLMSSP guest",
         true,
         true,
         badUserGuest,
         "",
         "",
         LoginForm::ntlmsspGuest,
         Smb1Outcome::ok,
         {"ntlmssp-nopassword lumiscan-guest ok"}},
        {"NTLMSSP guest, map to guest = never",
         true,
         true,
         neverGuest,
         "",
         "",
         LoginForm::ntlmsspAnonymous,
         Smb1Outcome::ok,
         {"ntlmssp-nopassword lumiscan-guest refused", "ntlmssp-nopassword (anonymous) ok"}},
        {"NTLMSSP, no one let in",
         true,
         true,
         noOneIn,
         "",
         "",
         LoginForm::ntlmsspAnonymous,
         Smb1Outcome::guestRefused,
         {"ntlmssp-nopassword lumiscan-guest refused", "ntlmssp-nopassword (anonymous) refused"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.box.extendedSecurity = c.extended;
        rig.box.userLevel = c.userLevel;
        rig.box.users = {{"lumi", "Secret1"}};
        rig.box.badUserIsGuest = c.guest == badUserGuest;
        rig.box.anonymousAllowed = c.guest != noOneIn;
        rig.box.shares["HDD_1"].password = c.userLevel ? "" : "ShareWord";
        rig.serve();
        Smb1FileWriter writer(rig.connector, rig.random);
        EXPECT_EQ(writer.connect("198.18.0.2", "HDD_1", c.user, c.password), c.outcome);
        EXPECT_EQ(writer.loginForm(), c.form);
        EXPECT_EQ(rig.box.logins, c.logins);
        if (c.outcome == Smb1Outcome::ok) {
            EXPECT_EQ(writer.writeWholeFile(kPath, payload(300)), Smb1Outcome::ok);
            EXPECT_EQ(rig.box.files[kStored], payload(300));
        }
    }
}

TEST(Smb1FileWriter, SharePasswordsGoInTheTreeConnect) {
    Rig rig;
    rig.box.userLevel = false;
    rig.box.shares = {{"HDD_1", {true, ""}}, {"PRIV", {true, "ShareWord"}}};
    rig.serve();
    Smb1FileWriter writer(rig.connector, rig.random);
    ASSERT_EQ(writer.connect("198.18.0.2", "PRIV", "", "ShareWord"), Smb1Outcome::ok);
    const auto expected = responseFromHash(ntHash("ShareWord"), rig.box.challenge);
    ASSERT_EQ(rig.box.treePasswords.size(), 1u);
    EXPECT_EQ(rig.box.treePasswords[0], Bytes(expected.begin(), expected.end()));
    // A guest share at share level: no password, not even a zero byte.
    ASSERT_EQ(writer.connect("198.18.0.2", "HDD_1", "", ""), Smb1Outcome::ok);
    EXPECT_TRUE(rig.box.treePasswords.back().empty());
}

TEST(Smb1FileWriter, NeverSendsAPasswordInPlaintext) {
    for (const bool userLevel : {true, false}) {
        SCOPED_TRACE(userLevel ? "user level" : "share level");
        Rig rig;
        rig.box.encryptedPasswords = false;
        rig.box.userLevel = userLevel;
        rig.serve();
        Smb1FileWriter writer(rig.connector, rig.random);
        EXPECT_EQ(writer.connect("198.18.0.2", "HDD_1", "lumi", "Secret1"), Smb1Outcome::plaintextOnly);
        for (const auto& message : rig.connector.messages()) {
            const std::string text(message.begin(), message.end());
            EXPECT_EQ(text.find("Secret1"), std::string::npos);
            EXPECT_EQ(text.find("SECRET1"), std::string::npos);
        }
        // A guest sends no password at all, so it may go on.
        EXPECT_EQ(writer.connect("198.18.0.2", "HDD_1", "", ""), Smb1Outcome::ok);
    }
}

TEST(Smb1FileWriter, WritesFitASmallMaxBufferSize) {
    for (const bool unicode : {true, false}) {
        SCOPED_TRACE(unicode ? "Unicode, NT status" : "OEM, DOS errors");
        Rig rig;
        rig.box.maxBufferSize = 4356;
        rig.box.unicode = unicode;
        rig.box.ntStatus = unicode;
        rig.serve();
        Smb1FileWriter writer(rig.connector, rig.random);
        ASSERT_EQ(writer.connect("198.18.0.2", "HDD_1", "", ""), Smb1Outcome::ok);
        const Bytes bytes = payload(10'000);
        ASSERT_EQ(writer.writeWholeFile(kPath, bytes), Smb1Outcome::ok);
        EXPECT_EQ(rig.box.files[kStored], bytes);
        // 4356 less the 60 bytes before the data: two full chunks and the rest.
        EXPECT_EQ(rig.box.writeMessageSizes, (std::vector<std::size_t>{4356, 4356, 60 + 10'000 - 2 * 4296}));
        EXPECT_EQ(writer.fileSize(kPath), 10'000u);
        EXPECT_TRUE(writer.exists(kPath));
        EXPECT_EQ(writer.fileSize("\\.systemfile\\.codepages\\missing"), std::nullopt);
        EXPECT_EQ(writer.lastOutcome(), Smb1Outcome::pathNotFound);
        // An empty file is created (or cut) with no write at all.
        ASSERT_EQ(writer.writeWholeFile(kPath, {}), Smb1Outcome::ok);
        EXPECT_TRUE(rig.box.files[kStored].empty());
        EXPECT_EQ(rig.box.writeMessageSizes.size(), 3u);
    }
}

TEST(Smb1FileWriter, RefusalsNameTheirCause) {
    struct Case {
        const char* what;
        const char* share;
        const char* path;
        Smb1Outcome outcome;
    };
    const Case cases[] = {
        {"unknown share", "NOSHARE", kPath, Smb1Outcome::shareUnknown},
        {"read-only share", "RO", "codepage.950", Smb1Outcome::accessDenied},
        {"missing folder", "HDD_1", ".systemfile\\.missing\\codepage.950", Smb1Outcome::pathNotFound},
        {"full disk", "HDD_1", kPath, Smb1Outcome::diskFull},
    };
    for (const bool ntStatus : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ntStatus ? ", NT status" : ", DOS errors"));
            Rig rig;
            rig.box.ntStatus = ntStatus;
            rig.box.shares["RO"] = {false, ""};
            rig.box.diskSpace = 5000;
            rig.serve();
            Smb1FileWriter writer(rig.connector, rig.random);
            const auto connected = writer.connect("198.18.0.2", c.share, "", "");
            const auto outcome =
                connected == Smb1Outcome::ok ? writer.writeWholeFile(c.path, payload(20'000)) : connected;
            EXPECT_EQ(outcome, c.outcome);
            EXPECT_EQ(writer.lastOutcome(), c.outcome);
        }
    }
}

TEST(Smb1FileWriter, TriesPort139ThenDirect445) {
    struct Case {
        const char* what;
        Status port139;
        bool serve445;
        Smb1Outcome outcome;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"the boxes: 139 only", Status::connected, false, Smb1Outcome::ok, 139},
        {"445 only", Status::refused, true, Smb1Outcome::ok, 445},
        {"no server", Status::refused, false, Smb1Outcome::noServer, 0},
        {"no answer on 139, nothing on 445", Status::timedOut, false, Smb1Outcome::noServer, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        if (c.port139 == Status::connected) {
            rig.serve(139);
        } else {
            rig.connector.ports[139].status = c.port139;
        }
        if (c.serve445) rig.serve(445);
        Smb1FileWriter writer(rig.connector, rig.random);
        EXPECT_EQ(writer.connect("198.18.0.2", "HDD_1", "", ""), c.outcome);
        if (c.outcome != Smb1Outcome::ok) continue;
        EXPECT_EQ(writer.offer().port, c.port);
        // Port 139 opens with the NetBIOS session request; 445 starts with SMB.
        ASSERT_FALSE(rig.connector.connections.back()->empty());
        EXPECT_EQ(rig.connector.connections.back()->front()[0], c.port == 139 ? 0x81 : 0x00);
    }
}

TEST(Smb1FileWriter, DisconnectEndsTreeThenSession) {
    Rig rig;
    rig.serve(139, 1);  // one byte per receive: frames are reassembled
    {
        Smb1FileWriter writer(rig.connector, rig.random);
        ASSERT_EQ(writer.connect("198.18.0.2", "HDD_1", "", ""), Smb1Outcome::ok);
        ASSERT_EQ(writer.writeWholeFile(kPath, payload(100)), Smb1Outcome::ok);
    }  // the destructor disconnects
    EXPECT_EQ(commandsSent(rig.connector), (std::vector<std::uint8_t>{0x72, 0x73, 0x75, 0xA2, 0x2F, 0x04, 0x71, 0x74}));
}

TEST(Smb1FileWriter, FaultsEndInAnOutcome) {
    using lumiscan::testing::Responder;
    struct Case {
        const char* what;
        std::function<Responder(FakeSmb1Box&)> server;
        platform::TcpStream::Status whenDrained;
        Smb1Outcome outcome;
    };
    // The box answers until `command` and then does something else.
    auto breakAt = [](std::uint8_t command, Bytes instead) {
        return [command, instead](FakeSmb1Box& box) -> Responder {
            auto normal = box.responder();
            return [normal, command, instead](const Bytes& frame) {
                return lumiscan::testing::requestCommand(frame) == command && frame[0] == 0 ? instead : normal(frame);
            };
        };
    };
    const Case cases[] = {
        {"silent after the negotiate", breakAt(0x73, {}), platform::TcpStream::Status::timedOut, Smb1Outcome::timedOut},
        {"hangs up in the write", breakAt(0x2F, {}), platform::TcpStream::Status::closed, Smb1Outcome::protocolError},
        {"garbage for a reply", breakAt(0xA2, {0x00, 0x00, 0x00, 0x04, 'j', 'u', 'n', 'k'}),
         platform::TcpStream::Status::timedOut, Smb1Outcome::protocolError},
        {"a frame larger than any reply", breakAt(0xA2, {0x00, 0xff, 0xff, 0xff}),
         platform::TcpStream::Status::timedOut, Smb1Outcome::protocolError},
        {"a frame cut short", breakAt(0xA2, {0x00, 0x00, 0x01, 0x00, 0xff, 'S', 'M', 'B'}),
         platform::TcpStream::Status::closed, Smb1Outcome::protocolError},
        {"a negotiate without our dialect", breakAt(0x72, lumiscan::testing::hexBytes(R"(
             00 00 00 25  ff 53 4d 42 72 00 00 00 00 88 01 40
             00 00 00 00 00 00 00 00 00 00 00 00 00 00 53 4c 00 00 00 00
             01 ff ff 00 00)")),
         platform::TcpStream::Status::timedOut, Smb1Outcome::noDialect},
        {"SMB1 turned off: the negotiate is hung up on", breakAt(0x72, {}), platform::TcpStream::Status::closed,
         Smb1Outcome::noDialect},
        {"an SMB2 answer", breakAt(0x72, {0x00, 0x00, 0x00, 0x04, 0xfe, 'S', 'M', 'B'}),
         platform::TcpStream::Status::timedOut, Smb1Outcome::noDialect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        ScriptedConnector::Port port;
        port.status = Status::connected;
        port.responder = c.server(rig.box);
        port.whenDrained = c.whenDrained;
        rig.connector.ports[139] = port;
        Smb1FileWriter writer(rig.connector, rig.random);
        auto outcome = writer.connect("198.18.0.2", "HDD_1", "", "");
        if (outcome == Smb1Outcome::ok) outcome = writer.writeWholeFile(kPath, payload(50'000));
        EXPECT_EQ(outcome, c.outcome);
    }
    // Nothing happens on a writer that never connected.
    Rig idle;
    Smb1FileWriter writer(idle.connector, idle.random);
    EXPECT_EQ(writer.writeWholeFile(kPath, payload(1)), Smb1Outcome::notConnected);
    EXPECT_FALSE(writer.exists(kPath));
}

TEST(Smb1Offer, ReportsWhatTheBoxOffers) {
    Rig rig;
    rig.box.maxBufferSize = 4356;
    rig.box.unicode = false;
    rig.box.ntStatus = false;
    rig.box.userLevel = false;
    rig.box.domain = "BOXGROUP";
    rig.serve();
    const Smb1Offer offer = readSmb1Offer(rig.connector, "198.18.0.2");
    EXPECT_EQ(offer.outcome, Smb1Outcome::ok);
    EXPECT_EQ(offer.port, 139);
    EXPECT_TRUE(offer.dialectAccepted);
    EXPECT_FALSE(offer.extendedSecurity);
    ASSERT_TRUE(offer.challenge);
    EXPECT_EQ(*offer.challenge, rig.box.challenge);
    EXPECT_FALSE(offer.userLevel);
    EXPECT_TRUE(offer.encryptedPasswords);
    EXPECT_EQ(offer.maxBufferSize, 4356u);
    EXPECT_FALSE(offer.unicode);
    EXPECT_FALSE(offer.ntStatus);
    EXPECT_EQ(offer.domain, "BOXGROUP");
    // Only the negotiate went out: the offer reader logs in nowhere.
    EXPECT_EQ(commandsSent(rig.connector), std::vector<std::uint8_t>{0x72});

    Rig extended;
    extended.box.extendedSecurity = true;
    extended.serve(445);
    const Smb1Offer other = readSmb1Offer(extended.connector, "198.18.0.2");
    EXPECT_EQ(other.port, 445);
    EXPECT_TRUE(other.extendedSecurity);
    EXPECT_FALSE(other.challenge);
    EXPECT_TRUE(other.unicode);
}
