// SPDX-License-Identifier: MIT
// The table of transactions, row by row: what each one sends and what it
// asks the exchange to wait for, recorded where the transaction hands it
// to the network layer; then the reply fixtures through the real exchange.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "protocol/device_transactions.h"
#include "tests/support/fake_network.h"
#include "tests/support/fixture_client_random.h"
#include "tests/support/recording_console.h"
#include "tests/support/recording_network_layer.h"
#include "tests/support/wire_fixture.h"

using namespace lumiscan;
using namespace lumiscan::testing;

namespace {

// What the flows hand a transaction besides the selection, and the
// answer texts the queries returned.
struct Given {
    LoginCredentials login{"admin", ""};
    LanPanelTexts typed;
    CodepageText codepage = "950";
    CommandText command10Text = "rw";
    CommandText command13Text = "stop";
    std::string ideok, answeredCodepage, sharename;
};

// A query's answer kept where the checks look for it: 1 when there was one.
template <typename Answer>
std::int32_t keep(const std::optional<Answer>& answer, std::string& into) {
    if (!answer) return 0;
    into = answer->str();
    return 1;
}

// Each transaction, called with what the flows hand it.
using Transaction = std::function<std::int32_t(DeviceTransactions&, Given&)>;
namespace call {
const Transaction loginQuery = [](DeviceTransactions& tx, Given& g) { return tx.loginQuery(g.login); };
const Transaction deviceDetailQuery = [](DeviceTransactions& tx, Given&) { return tx.deviceDetailQuery(); };
const Transaction shareNameQuery = [](DeviceTransactions& tx, Given& g) {
    return keep(tx.shareNameQuery(), g.sharename);
};
const Transaction diskStateQuery = [](DeviceTransactions& tx, Given& g) { return keep(tx.diskStateQuery(), g.ideok); };
const Transaction codepageQuery = [](DeviceTransactions& tx, Given& g) {
    return keep(tx.codepageQuery(), g.answeredCodepage);
};
const Transaction setStaticAddress = [](DeviceTransactions& tx, Given& g) { return tx.setStaticAddress(g.typed); };
const Transaction setDhcpClient = [](DeviceTransactions& tx, Given&) { return tx.setDhcpClient(); };
const Transaction setCodepage = [](DeviceTransactions& tx, Given& g) { return tx.setCodepage(g.codepage, g.typed); };
const Transaction command10 = [](DeviceTransactions& tx, Given& g) { return tx.command10(g.command10Text, g.typed); };
const Transaction command13 = [](DeviceTransactions& tx, Given& g) { return tx.command13(g.command13Text, g.typed); };
}  // namespace call

wire::Bytes bytesOf(std::string_view text) { return wire::Bytes(text.begin(), text.end()); }

// The selected box 198.18.1.20 found through the second of two local
// addresses, and the texts the flows hand each transaction.
void selectBox(SharedState& state, Given& given, bool netmaskAndGatewayTyped) {
    state.deviceList.appendDevice("BOX-1", "198.18.1.20", "255.255.0.0", "198.18.1.254", "0", kFixtureDeviceId, 1);
    state.selectedIp = "198.18.1.20";
    state.selectedAddress = "198.18.1.20";
    given.typed.ip = "198.18.1.30";
    given.typed.netmask = netmaskAndGatewayTyped ? "255.255.255.0" : "";
    given.typed.gateway = netmaskAndGatewayTyped ? "198.18.1.1" : "";
}

// What a check of the reply table sees: the state the transaction left
// and the answers it returned.
struct Seen {
    const BoundedText<15>& selectedIp;
    const DeviceList& deviceList;
    const ShareList& shareList;
    const std::string& ideok;
    const std::string& codepage;
    const std::string& sharename;
};

struct RecordingRig {
    FakeClock clock;
    FakeNetwork net{clock};
    FixtureClientRandom random;
    RecordingConsole console;
    RecordingNetworkLayer layer{net, clock, random};
    SharedState state;
    Given given;
    DeviceTransactions tx{state, layer, console};
    RecordingRig() {
        net.addInterface({198, 18, 2, 2});
        net.addInterface({198, 18, 1, 2});
        EXPECT_TRUE(layer.startNetwork());
    }
};

}  // namespace

TEST(TransactionTable, EachTransactionStartsTheExchangeOfItsRow) {
    const std::optional<std::string> selectedIp = "198.18.1.20";
    struct Row {
        const char* name;
        Transaction call;
        bool typed;  // netmask and gateway typed in the LAN panel
        std::uint8_t opcode;
        std::uint8_t subCode;
        wire::Bytes payload;
        int preSendCycles;
        std::uint8_t replyOpcode;
        std::optional<std::string> expectedAddress;
        int countedCycles;
        const char* request;  // the fixture of the bytes sent
    } rows[] = {
        {"login query",
         call::loginQuery,
         false,
         3,
         4,
         {'a', 'd', 'm', 'i', 'n', 0x55, 0xAA},
         0,
         4,
         selectedIp,
         11,
         "query_login_admin_empty_password.hex"},
        {"device-detail query",
         call::deviceDetailQuery,
         false,
         3,
         3,
         {},
         11,
         4,
         selectedIp,
         21,
         "query_device_detail.hex"},
        {"share-name query", call::shareNameQuery, false, 3, 12, {}, 11, 4, selectedIp, 21, "query_share_name.hex"},
        {"disk-state query", call::diskStateQuery, false, 3, 11, {}, 11, 4, selectedIp, 21, "query_disk_state.hex"},
        {"codepage query", call::codepageQuery, false, 3, 9, {}, 11, 4, selectedIp, 11, "query_codepage.hex"},
        {"set-static-address", call::setStaticAddress, true, 5, 1, bytesOf("198.18.1.30"), 0, 6, "198.18.1.30", 101,
         "command_set_static_address.hex"},
        {"set-DHCP-client",
         call::setDhcpClient,
         true,
         5,
         2,
         {},
         0,
         6,
         std::nullopt,
         101,
         "command_set_dhcp_client.hex"},
        {"set-codepage", call::setCodepage, true, 5, 8, bytesOf("950"), 0, 6, selectedIp, 11,
         "command_set_codepage_950.hex"},
        {"command 10", call::command10, false, 5, 10, bytesOf("rw"), 0, 6, selectedIp, 11, "command_10_rw.hex"},
        {"command 13", call::command13, true, 5, 13, bytesOf("stop"), 0, 6, selectedIp, 11, "command_13_stop.hex"},
    };
    for (const auto& row : rows) {
        RecordingRig rig;
        selectBox(rig.state, rig.given, row.typed);
        EXPECT_EQ(row.call(rig.tx, rig.given), 0) << row.name << ": no reply, result 0";
        ASSERT_EQ(rig.layer.exchanges.size(), 1u) << row.name;
        const auto& e = rig.layer.exchanges.front();
        EXPECT_EQ(e.interfaceIndex, 1) << row.name << ": the record's interface";
        auto sent = wire::parseRequest(e.request);
        ASSERT_TRUE(sent) << row.name;
        EXPECT_EQ(sent->opcode, row.opcode) << row.name;
        EXPECT_EQ(sent->subCode, row.subCode) << row.name;
        EXPECT_EQ(sent->payload, row.payload) << row.name;
        EXPECT_EQ(e.request, wireFixture(row.request).bytes) << row.name;
        EXPECT_EQ(e.preSendCycles, row.preSendCycles) << row.name;
        EXPECT_EQ(e.awaitedOpcode, row.replyOpcode) << row.name;
        EXPECT_EQ(e.expectedAddress, row.expectedAddress) << row.name;
        EXPECT_EQ(e.countedCycles, row.countedCycles) << row.name;
        EXPECT_EQ(rig.state.selectedIp, "198.18.1.20") << row.name << ": nothing accepted, nothing moved";
    }
}

TEST(TransactionTable, NoTransactionStartsAnExchangeWithoutTheSelectedRecord) {
    const Transaction all[] = {
        call::loginQuery,    call::deviceDetailQuery, call::shareNameQuery, call::diskStateQuery,
        call::codepageQuery, call::setStaticAddress,  call::setDhcpClient,  call::setCodepage,
        call::command10,     call::command13,
    };
    for (const auto& call : all) {
        RecordingRig rig;
        selectBox(rig.state, rig.given, true);
        rig.state.selectedIp = "198.18.1.21";
        rig.layer.replies.push_back(wireFixture("command_reply.hex").bytes);
        EXPECT_EQ(call(rig.tx, rig.given), 0);
        EXPECT_TRUE(rig.layer.exchanges.empty());
    }
}

namespace {

// The real exchange over fake sockets, answering the request with a reply
// fixture 3 ms after it leaves.
struct ReplyRig {
    FakeClock clock;
    FakeNetwork net{clock};
    FixtureClientRandom random;
    RecordingConsole console;
    NetworkLayer layer{net, clock, random};
    SharedState state;
    Given given;
    DeviceTransactions tx{state, layer, console};
    int itf = net.addInterface({198, 18, 1, 2});

    explicit ReplyRig(const wire::Bytes& reply) {
        EXPECT_TRUE(layer.startNetwork());
        selectBox(state, given, true);
        state.deviceList.clearDeviceList();
        state.deviceList.appendDevice("BOX-1", "198.18.1.20", "255.255.0.0", "198.18.1.254", "0", kFixtureDeviceId,
                                      itf);
        given.typed.ip = "198.18.1.77";
        net.onSend = [this, reply](int index, const wire::Bytes&) {
            net.deliver(index, net.sinceStart() + std::chrono::milliseconds(3), reply);
        };
    }
};

}  // namespace

TEST(TransactionTable, EachReplyKindThroughTheRealExchange) {
    using Check = std::function<void(const Seen&)>;
    const Check unmoved = [](const Seen& s) {
        EXPECT_EQ(s.selectedIp, "198.18.1.20");
        EXPECT_EQ(s.deviceList.begin()->deviceId, kFixtureDeviceId);
    };
    const Check movedTo77 = [](const Seen& s) {
        EXPECT_EQ(s.selectedIp, "198.18.1.77");
        EXPECT_EQ(s.deviceList.begin()->ip, "198.18.1.77");
        EXPECT_EQ(s.deviceList.begin()->deviceId, (wire::DeviceId{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 198, 18, 1, 77}));
    };
    struct Case {
        const char* why;
        Transaction call;
        const char* reply;
        std::int32_t result;
        Check check;
    } cases[] = {
        {"disk state 3", call::diskStateQuery, "query_reply_disk_state_3.hex", 1,
         [](const Seen& s) { EXPECT_EQ(s.ideok, "3"); }},
        {"echo differing in offsets 7-10", call::diskStateQuery, "query_reply_echo_tail_differs.hex", 1,
         [](const Seen& s) { EXPECT_EQ(s.ideok, "4"); }},
        {"answer from another device", call::diskStateQuery, "query_reply_other_device.hex", 0,
         [](const Seen& s) { EXPECT_EQ(s.ideok, ""); }},
        {"answer longer than the datagram read", call::diskStateQuery, "query_reply_over_long.hex", 1,
         [](const Seen& s) { EXPECT_EQ(s.ideok, "3AAAAAA"); }},
        {"20 bytes, no address", call::diskStateQuery, "query_reply_short.hex", 0,
         [](const Seen& s) { EXPECT_EQ(s.ideok, ""); }},
        {"21 bytes, no answer", call::diskStateQuery, "query_reply_no_answer.hex", 1,
         [](const Seen& s) { EXPECT_EQ(s.ideok, ""); }},
        {"a command reply to a query", call::diskStateQuery, "command_reply.hex", 0,
         [](const Seen& s) { EXPECT_EQ(s.ideok, ""); }},
        {"codepage 950", call::codepageQuery, "query_reply_codepage_950.hex", 1,
         [](const Seen& s) { EXPECT_EQ(s.codepage, "950"); }},
        {"codepage with a zero byte", call::codepageQuery, "query_reply_answer_with_zero.hex", 1,
         [](const Seen& s) { EXPECT_EQ(s.codepage, "936"); }},
        {"share name", call::shareNameQuery, "query_reply_share_name.hex", 1,
         [](const Seen& s) { EXPECT_EQ(s.sharename, "HDD_1"); }},
        {"device detail", call::deviceDetailQuery, "query_reply_device_detail.hex", 1,
         [](const Seen& s) {
             ASSERT_EQ(s.shareList.count(), 2);
             EXPECT_EQ(s.shareList.names()[0], "HDD_1");
             EXPECT_EQ(s.shareList.names()[1], "USB_1");
         }},
        {"login accepted", call::loginQuery, "query_reply_login_accepted.hex", 1, nullptr},
        {"login refused", call::loginQuery, "query_reply_login_refused.hex", 0, nullptr},
        {"login verdict 0xFF", call::loginQuery, "query_reply_login_negative.hex", -1, nullptr},
        {"static: reply from the new address", call::setStaticAddress, "command_reply_new_address.hex", 1,
         [&](const Seen& s) {
             movedTo77(s);
             EXPECT_EQ(s.deviceList.begin()->netmask, "255.255.255.0");
             EXPECT_EQ(s.deviceList.begin()->gateway, "198.18.1.1");
         }},
        {"static: reply from the old address", call::setStaticAddress, "command_reply.hex", 0, unmoved},
        {"DHCP: the reply's address", call::setDhcpClient, "command_reply_new_address.hex", 1,
         [&](const Seen& s) {
             movedTo77(s);
             EXPECT_EQ(s.deviceList.begin()->netmask, "255.255.0.0");
             EXPECT_EQ(s.deviceList.begin()->gateway, "198.18.1.254");
         }},
        {"set-codepage", call::setCodepage, "command_reply.hex", 1, unmoved},
        {"set-codepage, bytes behind offset 20", call::setCodepage, "command_reply_long.hex", 1, unmoved},
        {"set-codepage, 20 bytes", call::setCodepage, "command_reply_short.hex", 0, unmoved},
        {"set-codepage, another address", call::setCodepage, "command_reply_new_address.hex", 0, unmoved},
        {"set-codepage, a query reply", call::setCodepage, "query_reply_codepage_950.hex", 0, unmoved},
        {"command 10", call::command10, "command_reply.hex", 1, unmoved},
        {"command 13", call::command13, "command_reply.hex", 1, unmoved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto reply = wireFixture(c.reply);
        ReplyRig rig(reply.bytes);
        EXPECT_EQ(c.call(rig.tx, rig.given), c.result);
        EXPECT_EQ(rig.net.interface(rig.itf).sent.size(), 1u);
        if (c.check)
            c.check(Seen{rig.state.selectedIp, rig.state.deviceList, rig.state.shareList, rig.given.ideok,
                         rig.given.answeredCodepage, rig.given.sharename});
    }
}
