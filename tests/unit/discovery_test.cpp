// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "protocol/discovery.h"
#include "tests/support/fake_network.h"
#include "tests/support/recording_console.h"

using namespace lumiscan;
using namespace lumiscan::testing;
using namespace std::chrono_literals;

namespace {

struct DiscoveryFixture : ::testing::Test {
    FakeClock clock;
    FakeNetwork net{clock};
    FixedRandomSource random;
    NetworkLayer layer{net, clock, random};
    DeviceList devices;

    void start() { ASSERT_TRUE(layer.startNetwork()); }

    wire::Bytes device(std::uint8_t last, std::string_view name, char dhcp = '0',
                       const wire::ClientId* client = nullptr) {
        wire::DeviceId id{9, 9, 9, 9, 9, last, 198, 18, 1, last};
        return wire::buildDiscoveryReply(client ? *client : layer.clientId(), id, dhcp, "255.255.255.0", "198.18.1.1",
                                         name);
    }
    wire::Bytes extended(std::uint8_t last, std::uint8_t t1, std::uint8_t t2) {
        wire::DeviceId id{9, 9, 9, 9, 9, last, 198, 18, 1, last};
        return wire::buildExtendedDiscoveryReply(layer.clientId(), id, '0', "255.255.255.0", "", t1, t2, "ext");
    }
    std::vector<std::string> ips() const {
        std::vector<std::string> out;
        for (const auto& d : devices) out.push_back(d.ip.str());
        return out;
    }
};

}  // namespace

TEST_F(DiscoveryFixture, TimingPerEntryWithNothingAndWithADatagramInEveryCycle) {
    int quiet = net.addInterface({198, 18, 1, 2});
    int busy = net.addInterface({198, 18, 2, 2});
    start();
    // 40 datagrams already waiting on the busy entry, so every one of its
    // 32 cycles reads one.
    for (int i = 0; i < 40; ++i) net.deliver(busy, 0ms, device(static_cast<std::uint8_t>(i + 1), "box"));
    discoverDevices(layer, devices, 3, 3);

    EXPECT_EQ(net.interface(quiet).sent.size(), 2u);
    EXPECT_EQ(net.interface(busy).sent.size(), 2u);
    EXPECT_EQ(net.interface(quiet).sent[0], wire::buildDiscoveryRequest(layer.clientId()));
    EXPECT_EQ(net.interface(quiet).waits, 32);
    EXPECT_EQ(net.interface(busy).reads, 32) << "only the first 32 datagrams are handled";
    EXPECT_EQ(devices.count(), 32);
    EXPECT_EQ(clock.countSleeps(50ms), 4);
    EXPECT_EQ(clock.countSleeps(20ms), 62);
    ASSERT_EQ(clock.laneCount(), 2);
    EXPECT_EQ(clock.lane(quiet).elapsed(), 1040ms);
    EXPECT_EQ(clock.lane(busy).elapsed(), 720ms);
    EXPECT_EQ(clock.elapsed(), 1040ms) << "the entries listen at the same time";
}

TEST_F(DiscoveryFixture, FirstReplyPerAddressWinsInReadOrderAcrossEntries) {
    int a = net.addInterface({198, 18, 1, 2});
    int b = net.addInterface({198, 18, 2, 2});
    start();
    net.deliver(a, 100ms, device(20, "first"));
    net.deliver(a, 110ms, device(20, "second copy"));  // answered both sends
    net.deliver(a, 120ms, device(21, "other"));
    // Entry 1 hears the same address at the same moment: entry 0 still wins.
    net.deliver(b, 100ms, device(20, "seen again on entry 1"));
    net.deliver(b, 110ms, device(22, "only on entry 1", '1'));
    discoverDevices(layer, devices, 3, 3);

    ASSERT_EQ(ips(), (std::vector<std::string>{"198.18.1.20", "198.18.1.21", "198.18.1.22"}));
    auto it = devices.begin();
    EXPECT_EQ(it->name, "first");
    EXPECT_EQ(it->interfaceIndex, 0);
    EXPECT_EQ(std::next(it, 2)->interfaceIndex, 1);
    EXPECT_TRUE(std::next(it, 2)->isDhcpClient());
    EXPECT_FALSE(it->isDhcpClient());
}

TEST_F(DiscoveryFixture, FiltersForeignClientsAndExtendedTypes) {
    int a = net.addInterface({198, 18, 1, 2});
    start();
    wire::ClientId other = layer.clientId();
    other[2] ^= 1;
    net.deliver(a, 100ms, device(30, "for another copy", '0', &other));
    net.deliver(a, 101ms, extended(31, 3, 3));
    net.deliver(a, 102ms, extended(32, 3, 4));
    net.deliver(a, 103ms, device(33, ""));
    wire::Bytes query = wire::buildQueryReply(layer.clientId(), wire::DeviceId{0, 0, 0, 0, 0, 0, 198, 18, 1, 34}, {});
    net.deliver(a, 104ms, query);
    discoverDevices(layer, devices, 3, 3);
    EXPECT_EQ(ips(), (std::vector<std::string>{"198.18.1.31", "198.18.1.33"}));
    EXPECT_EQ(std::next(devices.begin())->name, "");

    net.deliver(a, clock.elapsed() + 100ms, extended(32, 3, 4));
    discoverDevices(layer, devices, 3, 0);  // a zero filter byte accepts anything there
    EXPECT_EQ(ips(), (std::vector<std::string>{"198.18.1.32"}));
}

TEST_F(DiscoveryFixture, NoInterfaceSendsNothingAndEmptiesTheList) {
    start();
    devices.appendDevice("stale", "198.18.1.9", "", "", "0", {}, 0);
    discoverDevices(layer, devices, 3, 3);
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(clock.elapsed(), 0ms);
}

TEST_F(DiscoveryFixture, FailingReadsCannotHoldDiscovery) {
    int a = net.addInterface({198, 18, 1, 2});
    start();
    for (int ms = 0; ms < 10'000; ++ms) net.deliver(a, std::chrono::milliseconds(ms), device(1, "x"), true);
    discoverDevices(layer, devices, 3, 3);
    EXPECT_LE(clock.elapsed(), 2 * 1040ms + 20ms);
}

namespace {

// A clock whose every sleep wakes up `lateness` after it should, as a busy
// machine's does; the fake sockets' waits stay exact. It records how long
// each pause was asked to be.
class LateClock final : public platform::Clock {
public:
    LateClock(FakeClock& time, std::chrono::microseconds lateness) : time_(time), lateness_(lateness) {}
    TimePoint now() override { return time_.now(); }
    void sleepFor(std::chrono::milliseconds duration) override { sleepUntil(now() + duration); }
    void sleepUntil(TimePoint deadline) override {
        asked.push_back(std::chrono::duration_cast<std::chrono::microseconds>(deadline - now()));
        time_.advance(std::max(std::chrono::microseconds(0),
                               std::chrono::duration_cast<std::chrono::microseconds>(deadline - now())) +
                      lateness_);
    }
    std::vector<std::chrono::microseconds> asked;

private:
    FakeClock& time_;
    std::chrono::microseconds lateness_;
};

}  // namespace

TEST(DiscoveryTiming, PausesMakeUpForLateWakeUpsButNeverShrinkByMoreThanAMillisecond) {
    struct Case {
        std::chrono::microseconds lateness;
        std::chrono::microseconds length;  // of one entry with nothing arriving
    } cases[] = {
        {0us, 1040ms},
        // Each pause ends where the schedule says: only the last one's
        // lateness is left, not 33 of them.
        {300us, 1040ms + 300us},
        // A stall longer than a millisecond is not made up: each pause is
        // then 19 ms, and the entry ends later.
        {5ms, 50ms + 5ms + 49ms + 5ms + 32 * 10ms + 31 * (19ms + 5ms)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lateness.count());
        FakeClock time;
        FakeNetwork net{time};
        LateClock clock(time, c.lateness);
        FixedRandomSource random;
        NetworkLayer layer{net, clock, random};
        DeviceList devices;
        const int quiet = net.addInterface({198, 18, 1, 2});
        ASSERT_TRUE(layer.startNetwork());
        discoverDevices(layer, devices, 3, 3);

        EXPECT_EQ(time.elapsed(), c.length);
        EXPECT_EQ(net.interface(quiet).sentAt, (std::vector<std::chrono::microseconds>{0ms, 50ms + c.lateness}));
        EXPECT_EQ(net.interface(quiet).timedOutWaits, 32);
        ASSERT_EQ(clock.asked.size(), 33u);
        for (std::size_t i = 2; i < clock.asked.size(); ++i) {
            EXPECT_GE(clock.asked[i], 19ms) << "pause " << i;
            EXPECT_LE(clock.asked[i], 20ms) << "pause " << i;
        }
    }
}
