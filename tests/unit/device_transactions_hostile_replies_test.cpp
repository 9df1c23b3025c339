// SPDX-License-Identifier: MIT
// Stale, repeated and odd-sized replies through the real transactions over
// fake sockets: what ends up in the answer texts and the share list, and
// that nothing is read past a datagram (the sanitizer build runs these too).

#include <gtest/gtest.h>

#include "tests/support/one_box_lan.h"

using namespace lumiscan;
using namespace lumiscan::testing;
using namespace std::chrono_literals;

namespace {

wire::Bytes textReply(const wire::ClientId& client, const wire::DeviceId& from, std::string_view answer) {
    return wire::buildQueryReply(client, from,
                                 wire::ByteView(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()));
}

struct HardeningStaleReplies : OneBoxLanTest {
    // An answer to an earlier request, landing `after` from now.
    void stale(std::string_view answer, int copies = 1, std::chrono::microseconds after = 0us) {
        for (int i = 0; i < copies; ++i)
            net.deliver(itf, clock.elapsed() + after, textReply(layer.clientId(), box.deviceId(), answer));
    }
};

}  // namespace

// A box that answers every request twice leaves the second copy of its
// refusal of the default login waiting; the login with the right password
// must not read it.
TEST_F(HardeningStaleReplies, ASecondLoginDoesNotReadTheRepeatOfTheFirstRefusal) {
    box.adminPassword = "s3cret";
    EXPECT_EQ(tx.loginQuery(LoginCredentials{"admin", ""}), 0);
    // The repeat of that refusal, still on its way when the password (from
    // a pipe) is already there and the next login starts.
    stale(std::string(1, '\0'), 1, 300us);
    const auto before = clock.elapsed();
    EXPECT_EQ(tx.loginQuery(LoginCredentials{"admin", "s3cret"}), 1);
    EXPECT_LE(clock.elapsed() - before, 10ms + 3ms) << "one cycle's wait for the repeat, then the box's answer";
}

// More late answers than the drain cycles read: none of them may pass for
// the answer of the query asked now.
TEST_F(HardeningStaleReplies, LateAnswersOfEarlierQueriesAreNotTakenForTheNextOne) {
    box.answers[9] = "950";
    box.answers[12] = "HDD_1";
    stale("3", 30);
    EXPECT_EQ(tx.codepageQuery(), CodepageText("950"));
    stale("950", 30);
    EXPECT_EQ(tx.shareNameQuery(), ShareNameText("HDD_1"));
}

TEST_F(HardeningStaleReplies, ALateCommandReplyDoesNotConfirmTheNextCommand) {
    box.silentCommands = {static_cast<std::uint8_t>(wire::CommandCode::SetDhcpClient)};
    // The repeat of an earlier command's reply, naming another address.
    wire::DeviceId elsewhere = box.deviceId();
    elsewhere[9] = 99;
    net.deliver(itf, clock.elapsed(), wire::buildCommandReply(layer.clientId(), elsewhere));
    EXPECT_EQ(tx.setDhcpClient(), 0);
    EXPECT_EQ(state.selectedIp, "198.18.1.20");
}

namespace {

using HardeningQueryReplies = OneBoxLanTest;

std::string numberedNames(int count) {
    std::string answer;
    for (int n = 0; n < count; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d", n);
        answer += (n ? ":" : "") + std::string(name);
    }
    return answer;
}

}  // namespace

TEST_F(HardeningQueryReplies, AThousandShareNamesAreListedInTheBoxsOrder) {
    // 3,999 bytes of answer: the whole list fits the 4,096 bytes read.
    box.answers[3] = numberedNames(1000);
    ASSERT_EQ(tx.deviceDetailQuery(), 1);
    ASSERT_EQ(state.shareList.count(), 1000);
    EXPECT_EQ(state.shareList.names().front(), "000");
    EXPECT_EQ(state.shareList.names().back(), "999");
}

TEST_F(HardeningQueryReplies, AShareListLongerThanTheDatagramReadIsCutThere) {
    box.answers[3] = numberedNames(1500);
    ASSERT_EQ(tx.deviceDetailQuery(), 1);
    // 4,096 bytes read, 28 of header: 4,068 of answer. "000" to "999" take
    // 4,000, "1000" to "1012" 65 more, and the 3 bytes left make "101",
    // which the list already holds.
    ASSERT_EQ(state.shareList.count(), 1013);
    EXPECT_EQ(state.shareList.names()[999], "999");
    EXPECT_EQ(state.shareList.names().back(), "1012");
}

TEST_F(HardeningQueryReplies, ShareNamesWithControlCharactersAndPathSeparatorsAreKeptAsTheBoxSentThem) {
    // The list holds device text as it came; whoever shows or uses a name
    // escapes it for its place.
    const std::string odd[] = {"../../etc", "a/b", "back\\slash", "bell\x07", "esc\x1b[2J", std::string(200, 'L')};
    std::string answer;
    for (const auto& name : odd) answer += name + ":";
    box.answers[3] = answer;
    ASSERT_EQ(tx.deviceDetailQuery(), 1);
    ASSERT_EQ(state.shareList.count(), 6);
    EXPECT_EQ(state.shareList.names()[0], "../../etc");
    EXPECT_EQ(state.shareList.names()[4], "esc\x1b[2J");
    EXPECT_EQ(state.shareList.names()[5].size(), ShareList::kMaxNameChars);
}

TEST_F(HardeningQueryReplies, AnswersLongerThanTheirTextsAndDatagramsOfOddSizes) {
    struct Case {
        const char* why;
        std::size_t size;  // the whole reply, padded with 'A' or cut
        bool accepted;
        std::string ideok;
    } cases[] = {
        {"1 byte: no ClientId echo", 1, false, ""},
        {"20 bytes: no address", 20, false, ""},
        {"21 bytes: the address, no answer", 21, true, ""},
        {"4097 bytes: read as 4096, answer cut to 7", 4097, true, "3AAAAAA"},
        {"65507 bytes", 65507, true, "3AAAAAA"},
    };
    for (const auto& c : cases) {
        net.onSend = [&](int, const wire::Bytes& bytes) {
            auto request = wire::parseRequest(bytes);
            if (!request || request->opcode != wire::kQuery) return;
            const std::uint8_t three = '3';
            wire::Bytes reply = wire::buildQueryReply(request->client, box.deviceId(), wire::ByteView(&three, 1));
            reply.resize(c.size, 'A');
            net.deliver(itf, net.sinceStart() + 1ms, reply);
        };
        const auto answer = tx.diskStateQuery();
        EXPECT_EQ(answer.has_value(), c.accepted) << c.why;
        EXPECT_EQ(answer.value_or(DiskStateText{}), c.ideok) << c.why;
    }
}

// The set-DHCP-client command names no address to wait for: the box answers
// from the one it was given, which the reply's bytes 17 to 20 carry. A reply
// too short to hold them confirms nothing and moves nothing.
TEST_F(HardeningQueryReplies, ASetDhcpReplyTooShortForItsAddressConfirmsNothing) {
    struct Case {
        const char* why;
        std::size_t size;  // the whole reply, cut or padded with zeros
        std::int32_t result;
        const char* selectedAfter;
    } cases[] = {
        {"1 byte: the opcode alone", 1, 0, "198.18.1.20"},
        {"11 bytes: the ClientId echo, no device", 11, 0, "198.18.1.20"},
        {"20 bytes: one address byte short", 20, 0, "198.18.1.20"},
        {"21 bytes: the new address, nothing after it", 21, 1, "198.18.1.77"},
        {"60 bytes: longer than a reply", 60, 1, "198.18.1.77"},
    };
    const wire::DeviceId moved = {0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 198, 18, 1, 77};
    std::size_t size = 0;
    // In place of the box: each command is answered with a reply of `size`.
    net.onSend = [&](int, const wire::Bytes& bytes) {
        auto request = wire::parseRequest(bytes);
        if (!request || request->opcode != wire::kCommand) return;
        wire::Bytes reply = wire::buildCommandReply(request->client, moved);
        reply.resize(size, 0);
        net.deliver(itf, net.sinceStart() + 1ms, reply);
    };
    // The cases that move the record come last; the record then stays at
    // its new address.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        size = c.size;
        EXPECT_EQ(tx.setDhcpClient(), c.result);
        EXPECT_EQ(state.selectedIp, c.selectedAfter);
    }
}
