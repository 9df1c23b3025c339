// SPDX-License-Identifier: MIT
// Discovery replies that lie about their lengths and layouts, and crowds
// of boxes, read through the real discovery over fake sockets: what ends
// up in the records, and that nothing is read past a datagram (the
// sanitizer build runs these too).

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
        {"4096 characters: the receiver reads 4096 bytes, the record keeps 255",
         false,
         name4096,
         {},
         {},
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
        wire::Bytes reply = c.extended ? wire::buildExtendedDiscoveryReply(rig.layer.clientId(), kBoxId, '0',
                                                                           "255.255.255.0", "198.18.1.1", 3, 3, c.name)
                                       : wire::buildDiscoveryReply(rig.layer.clientId(), kBoxId, '0', "255.255.255.0",
                                                                   "198.18.1.1", c.name);
        if (c.length)
            putLength(reply, c.extended ? wire::offset::kExtendedNameLength : wire::offset::kNameLength, *c.length);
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

TEST(HardeningDiscovery, FortyBoxesAnsweringAtOnceListTheFirstThirtyTwoRead) {
    FakeClock clock;
    FakeNetwork net{clock};
    FixedRandomSource random;
    NetworkLayer layer{net, clock, random};
    int itf = net.addInterface({198, 18, 1, 2});
    ASSERT_TRUE(layer.startNetwork());
    for (int n = 0; n < 40; ++n) {
        wire::DeviceId id = {
            2, 0, 0, 0, 0, static_cast<std::uint8_t>(n), 198, 18, 1, static_cast<std::uint8_t>(100 + n)};
        // Both copies of the request are answered, in a jumbled order.
        for (auto at :
             {std::chrono::microseconds(100'000 + 997 * ((n * 7) % 40)), std::chrono::microseconds(150'000 + n)})
            net.deliver(
                itf, at,
                wire::buildDiscoveryReply(layer.clientId(), id, '0', "255.255.255.0", "", "BOX-" + std::to_string(n)));
    }
    std::vector<std::string> readOrder;
    for (const auto& arrival : net.interface(itf).inbox) {
        auto parsed = wire::parseDiscoveryReply(arrival.bytes);
        if (readOrder.size() < 32) readOrder.push_back(parsed->ip);
    }
    DeviceList devices;
    discoverDevices(layer, devices, 3, 3);
    std::vector<std::string> listed;
    for (const auto& d : devices) listed.push_back(d.ip.str());
    std::vector<std::string> firstRead;
    for (const auto& ip : readOrder)
        if (std::find(firstRead.begin(), firstRead.end(), ip) == firstRead.end()) firstRead.push_back(ip);
    EXPECT_EQ(listed, firstRead);
    EXPECT_LE(devices.count(), 32);
    EXPECT_LE(clock.elapsed(), 1040ms);
}
