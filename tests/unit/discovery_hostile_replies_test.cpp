// Replies that lie about their lengths and layouts, read through the real
// discovery and transactions over fake sockets: what ends up in the records
// and lists, and that nothing is read past a datagram (the sanitizer build
// runs these too).

#include <gtest/gtest.h>

#include "protocol/device_transactions.h"
#include "protocol/discovery.h"
#include "tests/support/fake_device.h"
#include "tests/support/recording_console.h"

using namespace lumiscan;
using namespace lumiscan::testing;
using namespace std::chrono_literals;

namespace {

const wire::DeviceId kBoxId = {2, 0, 198, 18, 1, 20, 198, 18, 1, 20};

void putLength(wire::Bytes& datagram, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) datagram[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct Rig {
    FakeClock clock;
    FakeNetwork net{clock};
    FixedRandomSource random;
    NetworkLayer layer{net, clock, random};
    int itf = net.addInterface({198, 18, 1, 2});
    Rig() { EXPECT_TRUE(layer.startNetwork()); }

    // Discovers with `reply` arriving once; the record made of it, if any.
    std::optional<DeviceRecord> discoverWith(wire::Bytes reply) {
        net.deliver(itf, clock.elapsed() + 1ms, std::move(reply));
        DeviceList devices;
        discoverDevices(layer, devices, 3, 3);
        if (devices.empty()) return std::nullopt;
        return *devices.begin();
    }
};

}  // namespace

TEST(HardeningReplies, DiscoveryRepliesThatLieAboutTheirLengths) {
    const std::string name4096(4096, 'N');
    struct Case {
        const char* why;
        bool extended;
        std::string name;                     // the bytes that follow the fixed part
        std::optional<std::uint32_t> length;  // the length field, when it lies
        std::optional<std::size_t> size;      // the datagram cut or padded to this
        std::optional<std::string> expected;  // the record's name; nothing: not listed
    } cases[] = {
        {"name length 0 with bytes behind it", false, "IGNORED", 0u, {}, ""},
        {"255 characters fill the record", false, std::string(255, 'a'), {}, {}, std::string(255, 'a')},
        {"256 characters are cut to 255", false, std::string(256, 'b'), {}, {}, std::string(255, 'b')},
        {"4096 characters: the receiver reads 4096 bytes, the record keeps 255", false, name4096, {}, {},
         std::string(255, 'N')},
        {"length 2^32-1 over a short name", false, "SHORT", 0xFFFFFFFFu, {}, "SHORT"},
        {"length 2^32-1, extended reply", true, "EXT", 0xFFFFFFFFu, {}, "EXT"},
        {"a name reaching past the datagram", false, "PAST", 100u, {}, "PAST"},
        {"a name with a zero byte ends there", false, std::string("AB\0CD", 5), {}, {}, "AB"},
        {"1 byte", false, "X", {}, 1u, std::nullopt},
        {"20 bytes: no address", false, "X", {}, 20u, std::nullopt},
        {"59 bytes: one short of the fixed part", false, "X", {}, 59u, std::nullopt},
        {"71 bytes of an extended reply", true, "X", {}, 71u, std::nullopt},
        {"exactly the fixed part, no name", false, "X", {}, 60u, ""},
        {"65507 bytes: padding behind the name", false, "PAD", {}, 65507u, "PAD"},
    };
    for (const auto& c : cases) {
        Rig rig;
        wire::Bytes reply =
            c.extended ? wire::buildExtendedDiscoveryReply(rig.layer.clientId(), kBoxId, '0', "255.255.255.0",
                                                           "198.18.1.1", 3, 3, c.name)
                       : wire::buildDiscoveryReply(rig.layer.clientId(), kBoxId, '0', "255.255.255.0", "198.18.1.1",
                                                   c.name);
        if (c.length) putLength(reply, c.extended ? wire::offset::kExtendedNameLength : wire::offset::kNameLength, *c.length);
        if (c.size) reply.resize(*c.size, 'A');
        auto record = rig.discoverWith(std::move(reply));
        ASSERT_EQ(record.has_value(), c.expected.has_value()) << c.why;
        if (record) {
            EXPECT_EQ(record->name.str(), *c.expected) << c.why;
            EXPECT_EQ(record->ip, "198.18.1.20") << c.why;
        }
    }
}

TEST(HardeningReplies, NetmaskAndGatewayWithoutAZeroByteAreCut) {
    Rig rig;
    wire::Bytes reply = wire::buildDiscoveryReply(rig.layer.clientId(), kBoxId, '0', "", "", "BOX");
    for (std::size_t i = wire::offset::kNetmask; i < wire::offset::kNameLength; ++i) reply[i] = '9';
    auto record = rig.discoverWith(std::move(reply));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->netmask, std::string(15, '9'));
    EXPECT_EQ(record->gateway, std::string(15, '9'));
    EXPECT_EQ(record->name, "BOX");
}

namespace {

struct HardeningQueryReplies : ::testing::Test {
    FakeClock clock;
    FakeNetwork net{clock};
    FixedRandomSource random;
    RecordingConsole console;
    NetworkLayer layer{net, clock, random};
    SharedState state;
    DeviceTransactions tx{state, layer, console};
    int itf = net.addInterface({198, 18, 1, 2});
    FakeDevice box{net, itf, {198, 18, 1, 20}};

    void SetUp() override {
        ASSERT_TRUE(layer.startNetwork());
        discoverDevices(layer, state.deviceList, 3, 3);
        ASSERT_EQ(state.deviceList.count(), 1);
        state.selectedIp = "198.18.1.20";
    }
};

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
        state.ideok.clear();
        EXPECT_EQ(tx.diskStateQuery(), c.accepted ? 1 : 0) << c.why;
        EXPECT_EQ(state.ideok, c.ideok) << c.why;
    }
}
