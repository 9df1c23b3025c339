// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "protocol/network_layer.h"
#include "tests/support/fake_network.h"
#include "tests/support/recording_console.h"

using namespace lumiscan;
using namespace lumiscan::testing;
using namespace std::chrono_literals;

namespace {

const wire::DeviceId kDevice = {1, 2, 3, 4, 5, 6, 198, 18, 1, 20};

struct ExchangeRig {
    FakeClock clock;
    FakeNetwork net{clock};
    FixedRandomSource random;
    NetworkLayer layer{net, clock, random};
    int itf = net.addInterface({198, 18, 1, 2});

    void start() { ASSERT_TRUE(layer.startNetwork()); }

    wire::Bytes reply(std::uint8_t opcode, const wire::DeviceId& from = kDevice) {
        wire::Bytes r = wire::buildQueryReply(layer.clientId(), from, {});
        r[0] = opcode;
        return r;
    }
    wire::Bytes foreignReply() {
        wire::ClientId other = layer.clientId();
        other[0] ^= 0xFF;
        return wire::buildQueryReply(other, kDevice, {});
    }
    std::optional<wire::Bytes> run(int preSend, int cycles, std::optional<std::string_view> expected = "198.18.1.20") {
        wire::Bytes request = wire::buildQuery(layer.clientId(), kDevice, wire::QueryCode::DiskState);
        return layer.exchange(itf, request, ExchangePlan{preSend, wire::kQueryReply, expected, cycles});
    }
};

struct ExchangeFixture : ::testing::Test, ExchangeRig {
    void SetUp() override { start(); }
};

}  // namespace

TEST_F(ExchangeFixture, SilentDeviceCostsExactlyTheCountedCyclesAndPauses) {
    struct Case {
        int preSend;
        int cycles;
        std::chrono::milliseconds total;
    } cases[] = {{0, 11, 1110ms}, {11, 21, 2320ms}, {0, 101, 11010ms}, {11, 11, 1220ms}};
    for (const auto& c : cases) {
        clock.sleeps.clear();
        auto start = clock.elapsed();
        auto waitsBefore = net.interface(itf).waits;
        EXPECT_FALSE(run(c.preSend, c.cycles));
        EXPECT_EQ(clock.elapsed() - start, c.total) << c.cycles << " cycles";
        EXPECT_EQ(net.interface(itf).waits - waitsBefore, c.preSend + c.cycles);
        EXPECT_EQ(clock.countSleeps(100ms), c.cycles - 1);
        EXPECT_EQ(clock.sleeps.size(), static_cast<std::size_t>(c.cycles - 1));
    }
    EXPECT_EQ(net.interface(itf).sent.size(), 4u) << "one send per exchange";
}

TEST_F(ExchangeFixture, ReplyArrivingDuringAPauseIsReadInTheNextCycle) {
    // Cycle 1 waits 0..10 ms, then a pause to 110 ms; the reply lands at 50 ms.
    net.deliver(itf, 50ms, reply(wire::kQueryReply));
    auto got = run(0, 11);
    ASSERT_TRUE(got);
    EXPECT_EQ(clock.elapsed(), 110ms);
    EXPECT_EQ(clock.countSleeps(100ms), 1);
}

TEST_F(ExchangeFixture, PreSendCyclesDiscardWhatWaitsAndDoNotPause) {
    net.deliver(itf, 0ms, reply(wire::kQueryReply));  // a stale answer
    net.deliver(itf, 5ms, reply(wire::kQueryReply));
    EXPECT_FALSE(run(11, 11));
    EXPECT_EQ(net.interface(itf).reads, 2);
    EXPECT_EQ(clock.countSleeps(100ms), 10);
}

TEST_F(ExchangeFixture, WhatCostsACycle) {
    struct Case {
        const char* what;
        std::function<wire::Bytes(ExchangeRig&)> datagram;
        bool failRead;
        int pausesBeforeReply;  // pauses taken before the real reply at 15 ms is read
    } cases[] = {
        {"other opcode is skipped without a cycle", [](ExchangeRig& f) { return f.reply(wire::kCommandReply); }, false,
         0},
        {"failed read is not counted", [](ExchangeRig& f) { return f.reply(wire::kQueryReply); }, true, 0},
        {"foreign client id counts", [](ExchangeRig& f) { return f.foreignReply(); }, false, 1},
        {"another device's address counts",
         [](ExchangeRig& f) {
             return f.reply(wire::kQueryReply, wire::DeviceId{1, 2, 3, 4, 5, 6, 198, 18, 1, 99});
         },
         false, 1},
    };
    for (const auto& c : cases) {
        ExchangeRig f;
        f.start();
        f.net.deliver(f.itf, 1ms, c.datagram(f), c.failRead);
        f.net.deliver(f.itf, 5ms, f.reply(wire::kQueryReply));
        auto got = f.run(0, 11);
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(f.clock.countSleeps(100ms), c.pausesBeforeReply) << c.what;
    }
}

TEST_F(ExchangeFixture, AStreamOfOtherOpcodesCannotHoldTheExchangeForever) {
    // One unrelated datagram every millisecond for a minute.
    for (int ms = 0; ms < 60'000; ++ms) net.deliver(itf, std::chrono::milliseconds(ms), reply(wire::kDiscoveryReply));
    EXPECT_FALSE(run(0, 11));
    EXPECT_LE(clock.elapsed(), 2 * 1110ms + 1ms);
    EXPECT_GE(clock.elapsed(), 1110ms);
}

TEST_F(ExchangeFixture, AnyAddressIsAcceptedWhenNoneIsExpected) {
    net.deliver(itf, 0ms, reply(wire::kQueryReply, wire::DeviceId{0, 0, 0, 0, 0, 0, 198, 18, 7, 7}));
    auto got = run(0, 101, std::nullopt);
    ASSERT_TRUE(got);
    EXPECT_EQ(wire::replyAddress(*got), "198.18.7.7");
}

TEST(NetworkLayerStart, TableKeepsTheFirstEightAddressesInHostOrder) {
    FakeClock clock;
    FakeNetwork net{clock};
    FixedRandomSource random;
    for (std::uint8_t i = 1; i <= 9; ++i) net.addInterface({198, 18, i, 2});
    NetworkLayer layer{net, clock, random};
    ASSERT_TRUE(layer.startNetwork());
    const auto& table = layer.interfaceTable();
    ASSERT_EQ(table.interfaceCount(), 8);
    EXPECT_EQ(table.entries[0].address, "198.18.1.2");
    EXPECT_EQ(table.entries[7].address, "198.18.8.2");
    const auto& id = layer.clientId();
    EXPECT_EQ(id[6] | id[7] | id[8] | id[9], 0);
    EXPECT_EQ(id[0], 0xA1);
}

TEST(NetworkLayerStart, RefusedSocketsLibraryIsReportedAndEmptyHostIsNot) {
    FakeClock clock;
    FixedRandomSource random;
    FakeNetwork refusing{clock};
    refusing.startFails = true;
    NetworkLayer a{refusing, clock, random};
    EXPECT_FALSE(a.startNetwork());

    FakeNetwork empty{clock};
    NetworkLayer b{empty, clock, random};
    EXPECT_TRUE(b.startNetwork());
    EXPECT_EQ(b.interfaceTable().interfaceCount(), 0);
    b.stopNetwork();
    EXPECT_TRUE(empty.stopped);
}
