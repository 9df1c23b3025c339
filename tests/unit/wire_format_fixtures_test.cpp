// SPDX-License-Identifier: MIT
// The layouts against datagrams typed by hand in tests/fixtures/wire/:
// the builders must give exactly the bytes of every request the utility
// sends, and every field of every reply must be read from its own offset.

#include <gtest/gtest.h>

#include <optional>

#include "protocol/discovery.h"
#include "protocol/wire_format.h"
#include "tests/support/fake_network.h"
#include "tests/support/fixture_client_random.h"
#include "tests/support/wire_fixture.h"

using namespace lumiscan;
using namespace lumiscan::testing;

namespace {

wire::Bytes bytesOf(std::string_view text) { return wire::Bytes(text.begin(), text.end()); }

wire::DeviceId deviceAt(std::uint8_t last) { return {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 198, 18, 1, last}; }

}  // namespace

TEST(WireFixtures, TheBuildersGiveExactlyTheBytesOfEveryRequest) {
    const auto& c = kFixtureClientId;
    const auto& d = kFixtureDeviceId;
    struct Case {
        const char* file;
        std::size_t size;
        wire::Bytes built;
    } cases[] = {
        {"discovery_request.hex", 11, wire::buildDiscoveryRequest(c)},
        {"query_device_detail.hex", 28, wire::buildQuery(c, d, wire::QueryCode::DeviceDetail)},
        {"query_codepage.hex", 28, wire::buildQuery(c, d, wire::QueryCode::Codepage)},
        {"query_disk_state.hex", 28, wire::buildQuery(c, d, wire::QueryCode::DiskState)},
        {"query_share_name.hex", 28, wire::buildQuery(c, d, wire::QueryCode::ShareName)},
        {"query_login_admin_empty_password.hex", 35,
         wire::buildQuery(c, d, wire::QueryCode::Login, wire::buildLoginPayload("admin", ""))},
        {"query_login_user_password.hex", 40,
         wire::buildQuery(c, d, wire::QueryCode::Login, wire::buildLoginPayload("root", "s3cret"))},
        {"command_set_static_address.hex", 71,
         wire::buildCommand(c, d, wire::CommandCode::SetStaticAddress, "255.255.255.0", "198.18.1.1", "198.18.1.30")},
        {"command_set_dhcp_client.hex", 60, wire::buildCommand(c, d, wire::CommandCode::SetDhcpClient, "", "", "")},
        {"command_set_codepage_950.hex", 63,
         wire::buildCommand(c, d, wire::CommandCode::SetCodepage, "255.255.255.0", "198.18.1.1", "950")},
        {"command_10_rw.hex", 62, wire::buildCommand(c, d, wire::CommandCode::Command10, "", "", "rw")},
        {"command_13_stop.hex", 64,
         wire::buildCommand(c, d, wire::CommandCode::Command13, "255.255.255.0", "198.18.1.1", "stop")},
    };
    for (const auto& k : cases) {
        const auto fixture = wireFixture(k.file);
        ASSERT_EQ(fixture.bytes.size(), k.size) << k.file << ": the fixture itself is mistyped";
        EXPECT_EQ(k.built, fixture.bytes) << fixture.note;
    }
}

TEST(WireFixtures, TheDeviceSideReadsEveryFieldOfEveryRequest) {
    struct Case {
        const char* file;
        std::uint8_t opcode;
        std::uint8_t subCode;
        const char* netmask;
        const char* gateway;
        wire::Bytes payload;
    } cases[] = {
        {"discovery_request.hex", 1, 0, "", "", {}},
        {"query_device_detail.hex", 3, 3, "", "", {}},
        {"query_codepage.hex", 3, 9, "", "", {}},
        {"query_disk_state.hex", 3, 11, "", "", {}},
        {"query_share_name.hex", 3, 12, "", "", {}},
        {"query_login_admin_empty_password.hex", 3, 4, "", "", {'a', 'd', 'm', 'i', 'n', 0x55, 0xAA}},
        {"query_login_user_password.hex", 3, 4, "", "", {'r', 'o', 'o', 't', 0x55, 0xAA, 's', '3', 'c', 'r', 'e', 't'}},
        {"command_set_static_address.hex", 5, 1, "255.255.255.0", "198.18.1.1", bytesOf("198.18.1.30")},
        {"command_set_dhcp_client.hex", 5, 2, "", "", {}},
        {"command_set_codepage_950.hex", 5, 8, "255.255.255.0", "198.18.1.1", bytesOf("950")},
        {"command_10_rw.hex", 5, 10, "", "", bytesOf("rw")},
        {"command_13_stop.hex", 5, 13, "255.255.255.0", "198.18.1.1", bytesOf("stop")},
    };
    for (const auto& k : cases) {
        const auto fixture = wireFixture(k.file);
        const auto request = wire::parseRequest(fixture.bytes);
        ASSERT_TRUE(request) << fixture.note;
        EXPECT_EQ(request->opcode, k.opcode) << fixture.note;
        EXPECT_EQ(request->client, kFixtureClientId) << fixture.note;
        if (k.opcode == 1) continue;
        EXPECT_EQ(request->device, kFixtureDeviceId) << fixture.note;
        EXPECT_EQ(request->subCode, k.subCode) << fixture.note;
        EXPECT_EQ(request->netmask, k.netmask) << fixture.note;
        EXPECT_EQ(request->gateway, k.gateway) << fixture.note;
        EXPECT_EQ(request->payload, k.payload) << fixture.note;
    }
}

namespace {

struct DiscoveryCase {
    const char* file;
    std::size_t size;
    bool parsed;  // the layout's fixed part is there
    bool listed;  // discovery with the filter 3 and 3 takes it
    bool extended;
    std::uint8_t type1, type2;
    std::uint8_t last;  // the address is 198.18.1.<last>
    const char* netmask;
    const char* gateway;
    char dhcp;
    const char* name;
};

const DiscoveryCase kDiscoveryCases[] = {
    {"discovery_reply_dhcp_on.hex", 65, true, true, false, 0, 0, 20, "255.255.255.0", "198.18.1.1", '1', "BOX-1"},
    {"discovery_reply_static.hex", 71, true, true, false, 0, 0, 21, "255.255.0.0", "", '0', "Storage Box"},
    {"discovery_reply_name_empty.hex", 64, true, true, false, 0, 0, 20, "255.255.255.0", "198.18.1.1", '0', ""},
    {"discovery_reply_over_long_fields.hex", 64, true, true, false, 0, 0, 20, "999999999999999", "888888888888888", '1',
     "LONG"},
    {"discovery_reply_short.hex", 59, false, false, false, 0, 0, 0, "", "", 0, ""},
    {"discovery_reply_foreign_client.hex", 65, true, false, false, 0, 0, 20, "255.255.255.0", "198.18.1.1", '1',
     "BOX-1"},
    {"extended_discovery_reply_3_4.hex", 78, true, false, true, 3, 4, 22, "255.255.255.0", "198.18.1.1", '0', "EXT-34"},
    {"extended_discovery_reply_3_3.hex", 78, true, true, true, 3, 3, 23, "255.255.255.0", "198.18.1.1", '1', "EXT-33"},
    {"extended_discovery_reply_short.hex", 71, false, false, true, 0, 0, 0, "", "", 0, ""},
};

}  // namespace

TEST(WireFixtures, EveryFieldOfTheDiscoveryRepliesIsReadFromItsOffset) {
    for (const auto& k : kDiscoveryCases) {
        const auto fixture = wireFixture(k.file);
        ASSERT_EQ(fixture.bytes.size(), k.size) << k.file << ": the fixture itself is mistyped";
        const auto reply = wire::parseDiscoveryReply(fixture.bytes);
        ASSERT_EQ(reply.has_value(), k.parsed) << fixture.note;
        if (!reply) continue;
        EXPECT_EQ(reply->extended, k.extended) << fixture.note;
        EXPECT_EQ(reply->typeByte1, k.type1) << fixture.note;
        EXPECT_EQ(reply->typeByte2, k.type2) << fixture.note;
        EXPECT_EQ(reply->deviceId, deviceAt(k.last)) << fixture.note;
        EXPECT_EQ(reply->ip, "198.18.1." + std::to_string(k.last)) << fixture.note;
        EXPECT_EQ(reply->netmask, k.netmask) << fixture.note;
        EXPECT_EQ(reply->gateway, k.gateway) << fixture.note;
        EXPECT_EQ(reply->dhcpFlag, k.dhcp) << fixture.note;
        EXPECT_EQ(reply->name, k.name) << fixture.note;
    }
}

TEST(WireFixtures, DiscoveryListsTheRepliesItAcceptsWithEveryField) {
    for (const auto& k : kDiscoveryCases) {
        FakeClock clock;
        FakeNetwork net{clock};
        FixtureClientRandom random;
        NetworkLayer layer{net, clock, random};
        const int itf = net.addInterface({198, 18, 1, 2});
        ASSERT_TRUE(layer.startNetwork());
        const auto fixture = wireFixture(k.file);
        net.deliver(itf, std::chrono::milliseconds(1), fixture.bytes);
        DeviceList devices;
        discoverDevices(layer, devices, 3, 3);
        ASSERT_EQ(devices.count(), k.listed ? 1 : 0) << fixture.note;
        if (!k.listed) continue;
        const DeviceRecord& record = *devices.begin();
        EXPECT_EQ(record.name, k.name) << fixture.note;
        EXPECT_EQ(record.ip, "198.18.1." + std::to_string(k.last)) << fixture.note;
        EXPECT_EQ(record.netmask, k.netmask) << fixture.note;
        EXPECT_EQ(record.gateway, k.gateway) << fixture.note;
        EXPECT_EQ(record.dhcp, std::string(1, k.dhcp)) << fixture.note;
        EXPECT_EQ(record.isDhcpClient(), k.dhcp == '1') << fixture.note;
        EXPECT_EQ(record.deviceId, deviceAt(k.last)) << fixture.note;
        EXPECT_EQ(record.interfaceIndex, itf) << fixture.note;
    }
}

TEST(WireFixtures, EveryFieldOfTheQueryAndCommandRepliesIsReadFromItsOffset) {
    const std::string overLong = "3" + std::string(4071, 'A');
    struct Case {
        const char* file;
        std::size_t size;
        std::uint8_t opcode;
        bool echoes;
        std::optional<std::string> address;
        std::string answer;               // query replies
        std::int8_t verdict;              // the byte at offset 28, read signed
        std::vector<std::string> shares;  // the answer split as share names
    } cases[] = {
        {"query_reply_device_detail.hex", 46, 4, true, "198.18.1.20", "HDD_1::USB_1:HDD_1", 'H', {"HDD_1", "USB_1"}},
        {"query_reply_codepage_950.hex", 32, 4, true, "198.18.1.20", "950", '9', {"950"}},
        {"query_reply_disk_state_3.hex", 29, 4, true, "198.18.1.20", "3", '3', {"3"}},
        {"query_reply_share_name.hex", 33, 4, true, "198.18.1.20", "HDD_1", 'H', {"HDD_1"}},
        {"query_reply_workgroup.hex", 37, 4, true, "198.18.1.20", "WORKGROUP", 'W', {"WORKGROUP"}},
        {"query_reply_login_accepted.hex", 29, 4, true, "198.18.1.20", "\x01", 1, {"\x01"}},
        {"query_reply_login_refused.hex", 31, 4, true, "198.18.1.20", "", 0, {}},
        {"query_reply_login_negative.hex", 29, 4, true, "198.18.1.20", "\xff", -1, {"\xff"}},
        {"query_reply_answer_with_zero.hex", 35, 4, true, "198.18.1.20", "936", '9', {"936"}},
        {"query_reply_no_answer.hex", 21, 4, true, "198.18.1.20", "", 0, {}},
        {"query_reply_over_long.hex", 4100, 4, true, "198.18.1.20", overLong, '3', {overLong.substr(0, 131)}},
        {"query_reply_short.hex", 20, 4, true, std::nullopt, "", 0, {}},
        {"query_reply_echo_tail_differs.hex", 29, 4, true, "198.18.1.20", "4", '4', {"4"}},
        {"query_reply_other_device.hex", 29, 4, true, "198.18.1.99", "2", '2', {"2"}},
        {"command_reply.hex", 21, 6, true, "198.18.1.20", "", 0, {}},
        {"command_reply_new_address.hex", 21, 6, true, "198.18.1.77", "", 0, {}},
        {"command_reply_long.hex", 60, 6, true, "198.18.1.20", "", 0, {}},
        {"command_reply_short.hex", 20, 6, true, std::nullopt, "", 0, {}},
    };
    for (const auto& k : cases) {
        const auto fixture = wireFixture(k.file);
        ASSERT_EQ(fixture.bytes.size(), k.size) << k.file << ": the fixture itself is mistyped";
        EXPECT_TRUE(wire::hasOpcode(fixture.bytes, k.opcode)) << fixture.note;
        EXPECT_FALSE(wire::hasOpcode(fixture.bytes, k.opcode == 4 ? 6 : 4)) << fixture.note;
        EXPECT_EQ(wire::echoesClientId(fixture.bytes, kFixtureClientId), k.echoes) << fixture.note;
        EXPECT_EQ(wire::replyAddress(fixture.bytes), k.address) << fixture.note;
        if (k.opcode != 4) continue;
        EXPECT_EQ(wire::queryAnswer(fixture.bytes), k.answer) << fixture.note;
        EXPECT_EQ(wire::loginVerdict(fixture.bytes), k.verdict) << fixture.note;
        EXPECT_EQ(wire::splitShareNames(wire::queryAnswer(fixture.bytes)), k.shares) << fixture.note;
    }
}

TEST(WireFixtures, AReplyToAnotherClientDoesNotEchoOurs) {
    const auto fixture = wireFixture("discovery_reply_foreign_client.hex");
    EXPECT_FALSE(wire::echoesClientId(fixture.bytes, kFixtureClientId)) << fixture.note;
    EXPECT_TRUE(wire::echoesClientId(wireFixture("query_reply_echo_tail_differs.hex").bytes, kFixtureClientId));
}
