// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "protocol/wire_format.h"

using namespace lumiscan;
using namespace lumiscan::wire;

namespace {

const ClientId kClient = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0, 0, 0};
const DeviceId kDevice = {0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 198, 18, 1, 20};

Bytes hex(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

}  // namespace

TEST(WireFormat, DiscoveryRequestIsOpcodeThenClientId) {
    EXPECT_EQ(buildDiscoveryRequest(kClient), hex({1, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0, 0, 0}));
}

TEST(WireFormat, LoginQueryForAdminWithEmptyPassword) {
    Bytes q = buildQuery(kClient, kDevice, QueryCode::Login, buildLoginPayload("admin", ""));
    ASSERT_EQ(q.size(), 35u);
    Bytes expected = hex({3,    0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0,  0, 0,  0,  // opcode, client
                          0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 198,  18, 1, 20,     // device
                          4,    0,    0,    7,    0,    0,    0,                   // sub-code, zero, length
                          'a',  'd',  'm',  'i',  'n',  0x55, 0xAA});
    EXPECT_EQ(q, expected);
}

TEST(WireFormat, CommandLayouts) {
    Bytes dhcp = buildCommand(kClient, kDevice, CommandCode::SetDhcpClient, "", "", "");
    ASSERT_EQ(dhcp.size(), 60u);
    EXPECT_EQ(dhcp[0], 5);
    EXPECT_EQ(dhcp[21], 2);
    for (std::size_t i = 22; i < 60; ++i) EXPECT_EQ(dhcp[i], 0) << "offset " << i;

    Bytes cp = buildCommand(kClient, kDevice, CommandCode::SetCodepage, "255.255.255.0", "198.18.1.1", "950");
    ASSERT_EQ(cp.size(), 63u);
    EXPECT_EQ(cp[21], 8);
    EXPECT_EQ(std::string(cp.begin() + 24, cp.begin() + 37), "255.255.255.0");
    EXPECT_EQ(cp[37], 0);
    EXPECT_EQ(std::string(cp.begin() + 40, cp.begin() + 50), "198.18.1.1");
    EXPECT_EQ(cp[56], 3);
    EXPECT_EQ(cp[57] | cp[58] | cp[59], 0);
    EXPECT_EQ(std::string(cp.begin() + 60, cp.end()), "950");

    // A field of exactly 16 characters has no terminator and spills nowhere.
    Bytes wide = buildCommand(kClient, kDevice, CommandCode::SetStaticAddress, "1234567890123456", "", "x");
    EXPECT_EQ(std::string(wide.begin() + 24, wide.begin() + 40), "1234567890123456");
    EXPECT_EQ(wide[40], 0);
}

TEST(WireFormat, ClientIdEchoComparesOnlySixBytes) {
    Bytes reply = buildQueryReply(kClient, kDevice, {});
    reply[7] = 0xEE;  // bytes 7..10 may differ
    EXPECT_TRUE(echoesClientId(reply, kClient));
    reply[6] ^= 1;
    EXPECT_FALSE(echoesClientId(reply, kClient));
    EXPECT_FALSE(echoesClientId(hex({4, 0x11, 0x22}), kClient));
}

TEST(WireFormat, AddressTextHasNoLeadingZeros) {
    Bytes reply = buildCommandReply(kClient, DeviceId{0, 0, 0, 0, 0, 0, 10, 0, 0, 5});
    EXPECT_EQ(replyAddress(reply), "10.0.0.5");
    EXPECT_NE(replyAddress(reply), "010.000.000.005");
    EXPECT_FALSE(replyAddress(hex({6, 1, 2, 3})).has_value());
}

TEST(WireFormat, QueryAnswerEndsAtZeroOrDatagramEnd) {
    std::string withZero("HDD_1\0junk", 10);
    Bytes a = buildQueryReply(kClient, kDevice,
                              ByteView(reinterpret_cast<const std::uint8_t*>(withZero.data()), withZero.size()));
    EXPECT_EQ(queryAnswer(a), "HDD_1");
    std::string plain = "950";
    Bytes b =
        buildQueryReply(kClient, kDevice, ByteView(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()));
    EXPECT_EQ(queryAnswer(b), "950");
    EXPECT_EQ(queryAnswer(hex({4, 1, 2})), "");
    EXPECT_EQ(loginVerdict(hex({4})), 0);
}

TEST(WireFormat, DiscoveryReplyFieldsAndCuts) {
    struct Case {
        const char* what;
        std::uint32_t declaredLength;
        std::size_t nameBytesPresent;
        std::size_t expectedNameLength;
    } cases[] = {
        {"empty name", 0, 0, 0},
        {"ordinary", 8, 8, 8},
        {"longer than the record", 300, 300, 255},
        {"past the datagram", 4096, 10, 10},
        {"huge length", 0xFFFFFFFFu, 5, 5},
    };
    for (const auto& c : cases) {
        Bytes reply = buildDiscoveryReply(kClient, kDevice, '1', "255.255.255.0", "198.18.1.1",
                                          std::string(c.nameBytesPresent, 'n'));
        reply[56] = static_cast<std::uint8_t>(c.declaredLength);
        reply[57] = static_cast<std::uint8_t>(c.declaredLength >> 8);
        reply[58] = static_cast<std::uint8_t>(c.declaredLength >> 16);
        reply[59] = static_cast<std::uint8_t>(c.declaredLength >> 24);
        auto parsed = parseDiscoveryReply(reply);
        ASSERT_TRUE(parsed) << c.what;
        EXPECT_EQ(parsed->name.size(), c.expectedNameLength) << c.what;
        EXPECT_EQ(parsed->ip, "198.18.1.20");
        EXPECT_EQ(parsed->netmask, "255.255.255.0");
        EXPECT_EQ(parsed->dhcpFlag, '1');
    }

    // Netmask and gateway fields without a zero byte are cut to the record width.
    Bytes noZero = buildDiscoveryReply(kClient, kDevice, '0', "", "", "box");
    std::fill(noZero.begin() + 24, noZero.begin() + 56, static_cast<std::uint8_t>('9'));
    auto parsed = parseDiscoveryReply(noZero);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->netmask, std::string(15, '9'));
    EXPECT_EQ(parsed->gateway, std::string(15, '9'));

    Bytes ext = buildExtendedDiscoveryReply(kClient, kDevice, '0', "255.0.0.0", "", 3, 4, "ext");
    auto e = parseDiscoveryReply(ext);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->extended);
    EXPECT_EQ(e->typeByte1, 3);
    EXPECT_EQ(e->typeByte2, 4);
    EXPECT_EQ(e->name, "ext");

    EXPECT_FALSE(parseDiscoveryReply(Bytes(59, 2)));  // shorter than the fixed part
    EXPECT_FALSE(parseDiscoveryReply(Bytes(71, 7)));
    EXPECT_FALSE(parseDiscoveryReply(hex({2})));
}

TEST(WireFormat, ShareNamesSplitAtColons) {
    struct Case {
        const char* answer;
        std::vector<std::string> names;
    } cases[] = {
        {"HDD_1:USB_1", {"HDD_1", "USB_1"}},
        {"::HDD_1::USB_1:", {"HDD_1", "USB_1"}},
        {"HDD_1:HDD_1:hdd_1", {"HDD_1", "hdd_1"}},
        {"", {}},
        {":", {}},
        {"B:A:B:C:A:C", {"B", "A", "C"}},  // each kept where it first came
    };
    for (const auto& c : cases) EXPECT_EQ(splitShareNames(c.answer), c.names) << c.answer;
    EXPECT_EQ(splitShareNames(std::string(200, 's'))[0].size(), 131u);
    // Names that differ only past the width are one name once cut.
    EXPECT_EQ(splitShareNames(std::string(140, 's') + "x:" + std::string(140, 's') + "y").size(), 1u);
}

TEST(WireFormat, RequestsRoundTripThroughTheDeviceSide) {
    Bytes q = buildQuery(kClient, kDevice, QueryCode::Login, buildLoginPayload("admin", "pw"));
    auto r = parseRequest(q);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->opcode, kQuery);
    EXPECT_EQ(r->client, kClient);
    EXPECT_EQ(r->device, kDevice);
    EXPECT_EQ(r->subCode, 4);
    EXPECT_EQ(r->payload, buildLoginPayload("admin", "pw"));

    Bytes c = buildCommand(kClient, kDevice, CommandCode::SetStaticAddress, "255.255.0.0", "198.18.0.1", "198.18.1.30");
    auto rc = parseRequest(c);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->netmask, "255.255.0.0");
    EXPECT_EQ(rc->gateway, "198.18.0.1");
    EXPECT_EQ(std::string(rc->payload.begin(), rc->payload.end()), "198.18.1.30");

    // A length that lies is cut to the datagram.
    c[56] = 0xFF;
    rc = parseRequest(c);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->payload.size(), 11u);
}

TEST(WireFormat, AddressOctetsAreStrict) {
    EXPECT_EQ(addressOctets("198.18.1.20"), (std::array<std::uint8_t, 4>{198, 18, 1, 20}));
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "1.2.3.256", "1.2.3.4 ", "a.b.c.d", "1..2.3", "1234.1.1.1"})
        EXPECT_FALSE(addressOctets(bad)) << bad;
}
