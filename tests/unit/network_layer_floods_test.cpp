// SPDX-License-Identifier: MIT
// Floods and broken sockets against the exchange, on the fake clock where
// the lab cannot be exact.

#include <gtest/gtest.h>

#include "protocol/device_transactions.h"
#include "protocol/discovery.h"
#include "tests/support/fake_device.h"
#include "tests/support/recording_console.h"

using namespace lumiscan;
using namespace lumiscan::testing;
using namespace std::chrono_literals;

namespace {

const std::array<std::uint8_t, 4> kLocal = {198, 18, 1, 2};

wire::Bytes textReply(const wire::ClientId& client, const wire::DeviceId& from, std::string_view answer) {
    return wire::buildQueryReply(client, from,
                                 wire::ByteView(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()));
}

// A flood the exchange must outlast, one datagram every `every` from 0 to
// `until`, all made against the client id of this run.
enum class Flood { OtherOpcode, ForeignClient, OtherAddress };

wire::Bytes floodDatagram(Flood kind, const wire::ClientId& client, std::uint8_t awaited) {
    wire::ClientId echo = client;
    wire::DeviceId from = {1, 2, 3, 4, 5, 6, 198, 18, 1, 20};
    std::uint8_t opcode = awaited;
    switch (kind) {
        case Flood::OtherOpcode: opcode = awaited == wire::kQueryReply ? wire::kCommandReply : wire::kQueryReply; break;
        case Flood::ForeignClient: echo[0] ^= 0xFF; break;
        case Flood::OtherAddress: from[9] = 99; break;
    }
    wire::Bytes datagram = textReply(echo, from, "FLOOD");
    datagram[0] = opcode;
    return datagram;
}

struct FloodRig {
    FakeClock clock;
    FakeNetwork net{clock};
    FixedRandomSource random;
    NetworkLayer layer{net, clock, random};
    int itf = net.addInterface(kLocal);

    FloodRig() { EXPECT_TRUE(layer.startNetwork()); }

    void flood(Flood kind, std::uint8_t awaited, std::chrono::microseconds every, std::chrono::milliseconds until) {
        for (auto at = std::chrono::microseconds(0); at < until; at += every)
            net.deliver(itf, at, floodDatagram(kind, layer.clientId(), awaited));
    }
};

}  // namespace

TEST(HardeningExchange, EveryExchangeUnderAFloodEndsWithinTwiceItsNominalWait) {
    struct Case {
        const char* why;
        Flood kind;
        int preSend;
        int cycles;
        std::uint8_t awaited;
    } cases[] = {
        {"other opcodes cost no cycle: the hard end stops it", Flood::OtherOpcode, 0, 11, wire::kCommandReply},
        {"other opcodes, a query with its drain cycles", Flood::OtherOpcode, 11, 21, wire::kQueryReply},
        {"other opcodes, an address change", Flood::OtherOpcode, 0, 101, wire::kCommandReply},
        {"foreign ClientIds each cost a cycle", Flood::ForeignClient, 11, 21, wire::kQueryReply},
        {"foreign ClientIds, an address change", Flood::ForeignClient, 0, 101, wire::kCommandReply},
        {"replies of another box each cost a cycle", Flood::OtherAddress, 11, 11, wire::kQueryReply},
    };
    for (const auto& c : cases) {
        FloodRig rig;
        const auto nominal = NetworkLayer::nominalLongestWait(c.cycles, c.preSend);
        // Ten datagrams a millisecond for longer than any bound.
        rig.flood(c.kind, c.awaited, 100us, 3 * nominal);
        wire::Bytes request = wire::buildQuery(rig.layer.clientId(), {}, wire::QueryCode::DiskState);
        auto got = rig.layer.exchange(rig.itf, request, ExchangePlan{c.preSend, c.awaited, "198.18.1.20", c.cycles});
        EXPECT_FALSE(got) << c.why;
        EXPECT_LE(rig.clock.elapsed(), 2 * nominal + 10ms) << c.why;
        if (c.kind != Flood::OtherOpcode) {
            // Counted floods end with the cycles, not at the hard end.
            EXPECT_LE(rig.clock.elapsed(), nominal) << c.why;
            EXPECT_EQ(rig.clock.countSleeps(100ms), c.cycles - 1) << c.why;
        }
    }
}

TEST(HardeningExchange, AReplyAmongOtherOpcodesIsStillFound) {
    FloodRig rig;
    rig.flood(Flood::OtherOpcode, wire::kQueryReply, 100us, 3000ms);
    rig.net.deliver(rig.itf, 700ms, textReply(rig.layer.clientId(), {1, 2, 3, 4, 5, 6, 198, 18, 1, 20}, "3"));
    wire::Bytes request = wire::buildQuery(rig.layer.clientId(), {}, wire::QueryCode::DiskState);
    auto got = rig.layer.exchange(rig.itf, request, ExchangePlan{11, wire::kQueryReply, "198.18.1.20", 21});
    ASSERT_TRUE(got);
    EXPECT_EQ(wire::queryAnswer(*got), "3");
    EXPECT_LT(rig.clock.elapsed(), 800ms);
}

namespace {

// A receive socket in an error state: always readable, every read fails.
// Each call takes a few microseconds, as the real ones do, so time moves.
class BrokenReceiveSocket final : public platform::ReceiveSocket {
public:
    explicit BrokenReceiveSocket(FakeClock& clock) : clock_(clock) {}
    bool waitReadable(std::chrono::microseconds) override {
        clock_.advance(3us);
        ++waits;
        return true;
    }
    std::optional<std::size_t> read(std::span<std::uint8_t>) override {
        clock_.advance(3us);
        ++reads;
        return std::nullopt;
    }
    long waits = 0;
    long reads = 0;

private:
    FakeClock& clock_;
};

class NullSendSocket final : public platform::SendSocket {
public:
    bool setMulticastInterface(const platform::LocalAddress&) override { return true; }
    bool sendToGroup(std::span<const std::uint8_t>) override { return true; }
};

class BrokenStack final : public platform::NetworkStack {
public:
    explicit BrokenStack(FakeClock& clock) : clock_(clock) {}
    bool start() override { return true; }
    void stop() override {}
    std::vector<platform::LocalAddress> localAddresses() override {
        platform::LocalAddress a;
        a.octets = kLocal;
        return {a};
    }
    std::unique_ptr<platform::SendSocket> openSendSocket(const platform::LocalAddress&) override {
        return std::make_unique<NullSendSocket>();
    }
    std::unique_ptr<platform::ReceiveSocket> openReceiveSocket(const platform::LocalAddress&) override {
        auto socket = std::make_unique<BrokenReceiveSocket>(clock_);
        last = socket.get();
        return socket;
    }
    BrokenReceiveSocket* last = nullptr;

private:
    FakeClock& clock_;
};

}  // namespace

TEST(HardeningExchange, ASocketWhoseReadsAlwaysFailCannotHoldAnything) {
    FakeClock clock;
    BrokenStack stack(clock);
    FixedRandomSource random;
    NetworkLayer layer(stack, clock, random);
    ASSERT_TRUE(layer.startNetwork());

    // Discarding what waits gives up after its bound.
    EXPECT_EQ(layer.discardWaiting(0), NetworkLayer::kMostDiscarded);

    struct Case {
        int preSend;
        int cycles;
    } cases[] = {{0, 11}, {11, 21}, {0, 101}};
    for (const auto& c : cases) {
        const auto start = clock.elapsed();
        wire::Bytes request = wire::buildQuery(layer.clientId(), {}, wire::QueryCode::DiskState);
        EXPECT_FALSE(layer.exchange(0, request, ExchangePlan{c.preSend, wire::kQueryReply, "198.18.1.20", c.cycles}));
        const auto nominal = NetworkLayer::nominalLongestWait(c.cycles, c.preSend);
        EXPECT_LE(clock.elapsed() - start, 2 * nominal + 1ms) << c.cycles;
        EXPECT_GE(clock.elapsed() - start, 2 * nominal) << "failed reads are not counted, only the hard end stops them";
    }

    // Discovery has its bound per entry, and every transaction ends too.
    DeviceList devices;
    auto start = clock.elapsed();
    discoverDevices(layer, devices, 3, 3);
    EXPECT_LE(clock.elapsed() - start, 2 * 1040ms + 1ms);
    EXPECT_TRUE(devices.empty());

    SharedState state;
    state.deviceList.appendDevice("box", "198.18.1.20", "255.255.255.0", "", "0", {}, 0);
    state.selectedIp = "198.18.1.20";
    RecordingConsole console;
    DeviceTransactions tx(state, layer, console);
    start = clock.elapsed();
    EXPECT_EQ(tx.loginQuery(LoginCredentials{"admin", ""}), 0);
    EXPECT_EQ(tx.deviceDetailQuery(), 0);
    EXPECT_EQ(tx.setStaticAddress(LanPanelTexts{"198.18.1.30", "", ""}), 0);
    EXPECT_EQ(tx.setDhcpClient(), 0);
    // Each transaction first drops what waits: up to 512 reads of a few
    // microseconds on this socket.
    EXPECT_LE(clock.elapsed() - start, 2 * (1110ms + 2320ms + 11010ms + 11010ms) + 20ms);
    EXPECT_EQ(state.selectedIp, "198.18.1.20");
}
