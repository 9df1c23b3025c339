// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "protocol/device_transactions.h"
#include "protocol/discovery.h"
#include "tests/support/one_box_lan.h"

using namespace lumiscan;
using namespace lumiscan::testing;
using namespace std::chrono_literals;

namespace {

struct TransactionFixture : OneBoxLanTest {
    const wire::ParsedRequest& lastRequest() { return box.requests.back(); }
};

}  // namespace

TEST_F(TransactionFixture, QueriesReturnTheirAnswersAndTrace) {
    box.answers[11] = "3";
    box.answers[9] = "950";
    box.answers[12] = "HDD_1";
    box.answers[3] = "HDD_1::USB_1:HDD_1";
    EXPECT_EQ(tx.diskStateQuery(), DiskStateText("3"));
    EXPECT_EQ(tx.codepageQuery(), CodepageText("950"));
    EXPECT_EQ(tx.shareNameQuery(), ShareNameText("HDD_1"));
    EXPECT_EQ(tx.deviceDetailQuery(), 1);
    ASSERT_EQ(state.shareList.count(), 2);
    EXPECT_EQ(state.shareList.names()[1], "USB_1");
    EXPECT_EQ(console.lines, (std::vector<std::string>{"ideok=3\n", "codepage=950\n", "sharename=HDD_1\n"}));
    for (const auto& r : box.requests) EXPECT_EQ(r.device, box.deviceId());
}

TEST_F(TransactionFixture, AnswersLongerThanTheirTextsAreCut) {
    box.answers[11] = std::string(50, '3');
    box.answers[12] = std::string(50, 's');
    EXPECT_EQ(tx.diskStateQuery().value_or(DiskStateText{}).size(), 7u);
    EXPECT_EQ(tx.shareNameQuery().value_or(ShareNameText{}).size(), 19u);
}

TEST_F(TransactionFixture, SilenceGivesNoAnswerAndEmptiesTheShareList) {
    state.shareList.fillFromAnswer("OLD");
    box.silent = true;
    EXPECT_EQ(tx.diskStateQuery(), std::nullopt);
    EXPECT_EQ(tx.deviceDetailQuery(), 0);
    EXPECT_TRUE(state.shareList.empty());
    EXPECT_EQ(tx.loginQuery(LoginCredentials{"admin", ""}), 0);
}

TEST_F(TransactionFixture, UnknownSelectedDeviceSendsNothing) {
    state.selectedIp = "198.18.1.99";
    state.shareList.fillFromAnswer("OLD");
    auto start = clock.elapsed();
    const std::function<std::int32_t()> calls[] = {
        [&] {
            return tx.loginQuery(LoginCredentials{"admin", ""});
        },
        [&] { return tx.deviceDetailQuery(); },
        [&] { return tx.setDhcpClient(); },
        [&] { return tx.command13("stop", LanPanelTexts{}); },
    };
    for (const auto& call : calls) EXPECT_EQ(call(), 0);
    EXPECT_TRUE(box.requests.empty());
    EXPECT_TRUE(state.shareList.empty());
    EXPECT_EQ(clock.elapsed(), start);
}

TEST_F(TransactionFixture, LoginVerdictComesFromTheReplyByte) {
    box.adminPassword = "secret";
    EXPECT_EQ(tx.loginQuery(LoginCredentials{"admin", ""}), 0) << "refused although a reply was accepted";
    EXPECT_EQ(tx.loginQuery(LoginCredentials{"admin", "secret"}), 1);
    EXPECT_EQ(std::string(lastRequest().payload.begin(), lastRequest().payload.end()), "admin\x55\xAAsecret");
}

TEST_F(TransactionFixture, CommandsCarryTheTypedNetmaskAndGatewayExceptDhcp) {
    const LanPanelTexts typed{"198.18.1.30", "255.255.255.0", "198.18.1.1"};
    EXPECT_EQ(tx.setCodepage("950", typed), 1);
    EXPECT_EQ(lastRequest().netmask, "255.255.255.0");
    EXPECT_EQ(lastRequest().gateway, "198.18.1.1");
    EXPECT_EQ(std::string(lastRequest().payload.begin(), lastRequest().payload.end()), "950");
    EXPECT_EQ(tx.command10("rw", typed), 1);
    EXPECT_EQ(lastRequest().subCode, 10);
    EXPECT_EQ(lastRequest().netmask, "255.255.255.0");
    EXPECT_EQ(tx.command13("stop", typed), 1);
    EXPECT_EQ(std::string(lastRequest().payload.begin(), lastRequest().payload.end()), "stop");
    EXPECT_EQ(tx.setDhcpClient(), 1);
    EXPECT_EQ(lastRequest().netmask, "");
    EXPECT_EQ(lastRequest().gateway, "");
}

TEST_F(TransactionFixture, SetStaticAddressMovesRecordAndSelection) {
    EXPECT_EQ(tx.setStaticAddress(LanPanelTexts{"198.18.1.30", "255.255.0.0", "198.18.0.1"}), 1);
    EXPECT_EQ(state.selectedIp, "198.18.1.30");
    const DeviceRecord& record = *state.deviceList.begin();
    EXPECT_EQ(record.ip, "198.18.1.30");
    EXPECT_EQ(record.netmask, "255.255.0.0");
    EXPECT_EQ(record.gateway, "198.18.0.1");
    EXPECT_EQ(record.deviceId[9], 30);
    // The next request goes to the moved device under its new id.
    box.answers[11] = "3";
    EXPECT_EQ(tx.diskStateQuery(), DiskStateText("3"));
    EXPECT_EQ(lastRequest().device[9], 30);
}

TEST_F(TransactionFixture, SetStaticAddressAnsweredFromTheOldAddressWaitsItsCyclesOut) {
    box.answerAddressChangeFromOldAddress = true;
    EXPECT_EQ(tx.setStaticAddress(LanPanelTexts{"198.18.1.30", "", ""}), 0);
    EXPECT_EQ(state.selectedIp, "198.18.1.20");
    EXPECT_EQ(state.deviceList.begin()->ip, "198.18.1.20");
    EXPECT_EQ(clock.countSleeps(100ms), 100);
}

TEST_F(TransactionFixture, SetDhcpClientTakesTheReplyAddressAndKeepsMaskAndGateway) {
    EXPECT_EQ(tx.setDhcpClient(), 1);
    const DeviceRecord& record = *state.deviceList.begin();
    EXPECT_EQ(state.selectedIp, "198.18.1.77");
    EXPECT_EQ(record.ip, "198.18.1.77");
    EXPECT_EQ(record.deviceId[8], 1);
    EXPECT_EQ(record.deviceId[9], 77);
    EXPECT_EQ(record.netmask, "255.255.255.0");
    EXPECT_EQ(record.gateway, "198.18.1.1");
}
