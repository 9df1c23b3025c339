// SPDX-License-Identifier: MIT
// Discovery listens on every interface entry at the same time. Over a table
// of LAN shapes, the list it makes must be the one the entries make when
// they listen one after another, row for row, and every entry must send
// and cycle exactly as it does on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol/discovery.h"
#include "protocol/shared_lans.h"
#include "tests/support/fake_network.h"
#include "tests/support/recording_console.h"

using namespace lumiscan;
using namespace lumiscan::testing;
using namespace std::chrono_literals;

namespace {

using Octets = std::array<std::uint8_t, 4>;

// A discovery reply (opcode 2) laid out after the wire format's table:
// ClientId echo at 1, identity at 11, address at 17, DHCP flag at 21,
// netmask at 24, gateway at 40, name length (little-endian) at 56, name at 60.
wire::Bytes discoveryReply(const std::uint8_t* client, std::uint8_t identity, Octets address, char dhcp,
                           std::string_view name) {
    wire::Bytes b(60 + name.size(), 0);
    b[0] = 2;
    std::copy(client, client + 10, b.begin() + 1);
    const std::uint8_t id[6] = {0x02, 0x00, 0xC6, 0x12, 0x01, identity};
    std::copy(std::begin(id), std::end(id), b.begin() + 11);
    std::copy(address.begin(), address.end(), b.begin() + 17);
    b[21] = static_cast<std::uint8_t>(dhcp);
    const std::string_view netmask = "255.255.255.0";
    const std::string_view gateway = "198.18.0.1";
    std::copy(netmask.begin(), netmask.end(), b.begin() + 24);
    std::copy(gateway.begin(), gateway.end(), b.begin() + 40);
    b[56] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), b.begin() + 60);
    return b;
}

// A query reply (opcode 4) to this client: not a discovery reply, so it is
// read and costs its cycle but gives no device.
wire::Bytes queryReply(const std::uint8_t* client, Octets address) {
    wire::Bytes b(29, 0);
    b[0] = 4;
    std::copy(client, client + 10, b.begin() + 1);
    std::copy(address.begin(), address.end(), b.begin() + 17);
    b[28] = '1';
    return b;
}

struct Box {
    int lan;  // heard by every entry on that LAN
    Octets address;
    std::string name;
    std::chrono::microseconds delay;  // from each discovery request to the box's reply
    std::uint8_t identity = 1;
    char dhcp = '0';
};

// A burst after the first request on one entry: `count` datagrams,
// `spacing` apart, from addresses 198.18.200.1 up.
struct Burst {
    enum Kind { Replies, QueryReplies, FailingReads };
    int entry;
    int count;
    std::chrono::microseconds spacing;
    Kind kind = Replies;
};

struct LanShape {
    const char* name;
    int entries;
    std::vector<Box> boxes;
    std::vector<Burst> bursts;
    std::vector<std::string> rows;     // "ip name @entry", the list both runs must make
    std::vector<int> lanOfEntry = {};  // empty: entry i alone on LAN i
    [[nodiscard]] int lanOf(int entry) const {
        return lanOfEntry.empty() ? entry : lanOfEntry[static_cast<std::size_t>(entry)];
    }
};

Octets address(int lan, int host) { return {198, 18, static_cast<std::uint8_t>(lan), static_cast<std::uint8_t>(host)}; }

// The boxes answer every discovery request on their LAN, relative to its
// sending time, into every entry on that LAN; a burst follows the first
// request of its entry: both runs hear the same on each entry.
void answerAsTheShapeSays(FakeNetwork& net, const LanShape& shape) {
    net.onSend = [&net, &shape](int entry, const wire::Bytes& request) {
        if (request.size() != 11 || request[0] != 1) return;
        const std::uint8_t* client = request.data() + 1;
        const auto now = net.sinceStart();
        for (const Box& box : shape.boxes) {
            if (box.lan != shape.lanOf(entry)) continue;
            for (int hearer = 0; hearer < shape.entries; ++hearer)
                if (shape.lanOf(hearer) == box.lan)
                    net.deliver(hearer, now + box.delay,
                                discoveryReply(client, box.identity, box.address, box.dhcp, box.name));
        }
        if (net.interface(entry).sent.size() != 1) return;
        for (const Burst& burst : shape.bursts) {
            if (burst.entry != entry) continue;
            for (int k = 0; k < burst.count; ++k) {
                const auto at = now + 1ms + k * burst.spacing;
                const Octets from = address(200, k + 1);
                if (burst.kind == Burst::QueryReplies) net.deliver(entry, at, queryReply(client, from));
                else
                    net.deliver(entry, at, discoveryReply(client, 9, from, '0', "burst-" + std::to_string(k + 1)),
                                burst.kind == Burst::FailingReads && k % 2 == 0);
            }
        }
    };
}

// What one entry did, measured from the start of its own turn.
struct EntryTrace {
    std::vector<wire::Bytes> sent;
    std::vector<std::chrono::microseconds> sentAt;
    int waits = 0;
    int timedOutWaits = 0;
    int reads = 0;
    std::vector<std::chrono::milliseconds> sleeps;
    std::chrono::microseconds length{0};
};

struct Row {
    std::string name, ip, netmask, gateway, dhcp;
    wire::DeviceId deviceId;
    int interfaceIndex;
    bool operator==(const Row&) const = default;
};

struct Outcome {
    std::vector<Row> rows;
    std::vector<EntryTrace> entries;
    std::chrono::microseconds length{0};
};

std::vector<Row> rowsOf(const DeviceList& devices) {
    std::vector<Row> rows;
    for (const auto& d : devices)
        rows.push_back(
            {d.name.str(), d.ip.str(), d.netmask.str(), d.gateway.str(), d.dhcp.str(), d.deviceId, d.interfaceIndex});
    return rows;
}

std::vector<std::string> shortRows(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.ip + " " + r.name + " @" + std::to_string(r.interfaceIndex));
    return out;
}

// Where one entry's turn began in the run one after another.
struct Turn {
    std::chrono::microseconds start;
    std::size_t firstSleep;
};

// Discovery as it ran before the entries listened at the same time: each
// entry's two sends 50 ms apart, then its 32 counted cycles of a 10 ms wait
// and a 20 ms pause, the replies going straight into the list, first reply
// per address winning; then the next entry.
std::vector<Turn> discoverOneAfterAnother(NetworkLayer& layer, DeviceList& devices, FakeClock& clock) {
    std::vector<Turn> turns;
    devices.clearDeviceList();
    const wire::Bytes request = wire::buildDiscoveryRequest(layer.clientId());
    wire::Bytes datagram;
    for (int i = 0; i < layer.interfaceTable().interfaceCount(); ++i) {
        turns.push_back({clock.elapsed(), clock.sleeps.size()});
        const auto bound = clock.now() + 2 * 1040ms;
        layer.sendToGroup(i, request);
        clock.sleepFor(50ms);
        layer.sendToGroup(i, request);
        clock.sleepFor(50ms);
        for (int counted = 0; counted < 32 && clock.now() < bound;) {
            const auto poll = layer.pollOnce(i, NetworkLayer::kCycleWait, datagram);
            if (poll == NetworkLayer::Poll::ReadFailed) continue;
            wire::DiscoveryReply reply;
            if (poll == NetworkLayer::Poll::Datagram && acceptDiscoveryReply(datagram, layer.clientId(), 3, 3, reply) &&
                !devices.containsDevice(reply.ip)) {
                const char flag[2] = {reply.dhcpFlag, '\0'};
                devices.appendDevice(reply.name, reply.ip, reply.netmask, reply.gateway, flag, reply.deviceId, i);
            }
            if (++counted < 32) clock.sleepFor(20ms);
        }
    }
    turns.push_back({clock.elapsed(), clock.sleeps.size()});
    return turns;
}

struct ShapeRig {
    FakeClock clock;
    FakeNetwork net{clock};
    FixedRandomSource random;
    NetworkLayer layer{net, clock, random};
    DeviceList devices;

    explicit ShapeRig(const LanShape& shape) {
        std::vector<int> onLan(static_cast<std::size_t>(shape.entries), 0);
        for (int i = 0; i < shape.entries; ++i) {
            const int lan = shape.lanOf(i);
            net.addInterface(address(lan + 1, 2 + onLan[static_cast<std::size_t>(lan)]++));
        }
        EXPECT_TRUE(layer.startNetwork());
        answerAsTheShapeSays(net, shape);
    }

    EntryTrace traceOf(int entry, std::chrono::microseconds turnStart) {
        const auto& itf = net.interface(entry);
        EntryTrace t{itf.sent, itf.sentAt, itf.waits, itf.timedOutWaits, itf.reads, {}, {}};
        for (auto& at : t.sentAt) at -= turnStart;
        return t;
    }
};

Outcome oneAfterAnother(const LanShape& shape) {
    ShapeRig rig(shape);
    const std::vector<Turn> turns = discoverOneAfterAnother(rig.layer, rig.devices, rig.clock);
    Outcome out{rowsOf(rig.devices), {}, rig.clock.elapsed()};
    for (std::size_t i = 0; i + 1 < turns.size(); ++i) {
        EntryTrace t = rig.traceOf(static_cast<int>(i), turns[i].start);
        t.sleeps.assign(rig.clock.sleeps.begin() + static_cast<std::ptrdiff_t>(turns[i].firstSleep),
                        rig.clock.sleeps.begin() + static_cast<std::ptrdiff_t>(turns[i + 1].firstSleep));
        t.length = turns[i + 1].start - turns[i].start;
        out.entries.push_back(std::move(t));
    }
    return out;
}

// Entry i's sends measured from its first; the lanes' sleeps and lengths
// stand per LAN, in `lanes`.
struct Lanes {
    std::vector<std::vector<std::chrono::milliseconds>> sleeps;
    std::vector<std::chrono::microseconds> lengths;
};

Outcome atTheSameTime(const LanShape& shape, Lanes& lanes) {
    ShapeRig rig(shape);
    const auto start = rig.clock.elapsed();
    discoverDevices(rig.layer, rig.devices, 3, 3);
    Outcome out{rowsOf(rig.devices), {}, rig.clock.elapsed() - start};
    for (int i = 0; i < shape.entries; ++i) {
        const auto& sentAt = rig.net.interface(i).sentAt;
        out.entries.push_back(rig.traceOf(i, sentAt.empty() ? start : sentAt.front()));
    }
    for (int lane = 0; lane < rig.clock.laneCount(); ++lane) {
        lanes.sleeps.push_back(rig.clock.lane(lane).sleeps);
        lanes.lengths.push_back(rig.clock.lane(lane).elapsed());
    }
    return out;
}

Outcome atTheSameTime(const LanShape& shape) {
    Lanes lanes;
    return atTheSameTime(shape, lanes);
}

std::vector<LanShape> lanShapes() {
    std::vector<LanShape> shapes;
    // The same box (one address, one identity) on two LANs, quicker on the
    // second: however the replies interleave in time, it is tied to entry 0.
    shapes.push_back({"one box on two LANs",
                      2,
                      {{0, address(1, 20), "TWO-LEGS", 30ms},
                       {1, address(1, 20), "TWO-LEGS", 1ms},
                       {1, address(2, 30), "ONLY-LAN2", 2ms, 2, '1'}},
                      {},
                      {"198.18.1.20 TWO-LEGS @0", "198.18.2.30 ONLY-LAN2 @1"}});
    // Two boxes that report one address on different LANs: the one read on
    // the lower entry wins, even when the higher entry heard its box first.
    shapes.push_back({"duplicate addresses across entries",
                      3,
                      {{0, address(1, 20), "FIRST", 40ms, 1},
                       {1, address(2, 21), "MIDDLE", 5ms, 2},
                       {2, address(1, 20), "SAME-ADDRESS", 1ms, 3},
                       {2, address(2, 21), "ALSO-SAME", 2ms, 4},
                       {2, address(3, 22), "OWN", 3ms, 5}},
                      {},
                      {"198.18.1.20 FIRST @0", "198.18.2.21 MIDDLE @1", "198.18.3.22 OWN @2"}});
    // 40 replies from distinct addresses on entry 1 only: it handles its
    // first 32 datagrams (its two boxes' replies are among them, read
    // first); the other entries are untouched by it.
    {
        LanShape flood{"a flood on one entry only",
                       3,
                       {{0, address(1, 20), "QUIET-0", 2ms},
                        {1, address(2, 20), "BUSY-1", 500us},
                        {2, address(3, 20), "QUIET-2", 2ms}},
                       {{1, 40, 100us}},
                       {}};
        flood.rows.push_back("198.18.1.20 QUIET-0 @0");
        flood.rows.push_back("198.18.2.20 BUSY-1 @1");
        // The 32 datagrams entry 1 reads: BUSY-1's first reply and the
        // flood's first 31; BUSY-1's answer to the second request is not
        // among them.
        for (int k = 1; k <= 31; ++k)
            flood.rows.push_back("198.18.200." + std::to_string(k) + " burst-" + std::to_string(k) + " @1");
        flood.rows.push_back("198.18.3.20 QUIET-2 @2");
        shapes.push_back(flood);
    }
    // Entry 1's LAN has no box: it waits its 32 cycles for nothing, and the
    // others' rows close up around it.
    shapes.push_back({"an entry with no reply",
                      3,
                      {{0, address(1, 20), "A", 3ms}, {2, address(3, 20), "C", 3ms}},
                      {},
                      {"198.18.1.20 A @0", "198.18.3.20 C @2"}});
    // Two addresses on one crowded LAN (wired and Wi-Fi, say) hear every
    // box's answers to both: each takes its 32 datagrams in its own turn,
    // so the first finds 32 boxes, not 16 of them twice over; a third
    // address on a LAN of its own listens beside them.
    {
        LanShape shared{"two addresses on one crowded LAN", 3, {}, {}, {}, {0, 0, 1}};
        for (int k = 0; k < 40; ++k)
            shared.boxes.push_back({0, address(1, 100 + k), "CROWD-" + std::to_string(k),
                                    std::chrono::microseconds(500 + 100 * k), static_cast<std::uint8_t>(k)});
        shared.boxes.push_back({1, address(2, 20), "APART", 2ms});
        for (int k = 0; k < 32; ++k)
            shared.rows.push_back("198.18.1." + std::to_string(100 + k) + " CROWD-" + std::to_string(k) + " @0");
        shared.rows.push_back("198.18.2.20 APART @2");
        shapes.push_back(shared);
    }
    // The most entries there are. Entry 1's second box answers before its
    // first; entry 2 also reads a stream of query replies (read, costing
    // cycles, no devices); every other read of entry 3's burst fails (not
    // a cycle); entries 4 and 7 hear boxes that report addresses already
    // found on entries 0 and 2; entry 6 hears nothing.
    shapes.push_back({"eight entries",
                      8,
                      {{0, address(1, 20), "A0", 1ms, 1},
                       {0, address(1, 21), "B0", 5ms, 2},
                       {1, address(2, 20), "A1", 6ms, 3},
                       {1, address(2, 21), "B1", 2ms, 4, '1'},
                       {2, address(3, 20), "C2", 500us, 5},
                       {3, address(4, 20), "D3", 20ms, 6},
                       {4, address(1, 20), "CLASH-WITH-A0", 100us, 7},
                       {4, address(5, 20), "E4", 3ms, 8},
                       {5, address(6, 20), "F5", 4ms, 9},
                       {5, address(6, 21), "G5", 4500us, 10, '1'},
                       {7, address(3, 20), "CLASH-WITH-C2", 100us, 11},
                       {7, address(8, 20), "H7", 9ms, 12}},
                      {{2, 20, 3ms, Burst::QueryReplies}, {3, 10, 7ms, Burst::FailingReads}},
                      {"198.18.1.20 A0 @0", "198.18.1.21 B0 @0", "198.18.2.21 B1 @1", "198.18.2.20 A1 @1",
                       "198.18.3.20 C2 @2", "198.18.200.2 burst-2 @3", "198.18.4.20 D3 @3", "198.18.200.4 burst-4 @3",
                       "198.18.200.6 burst-6 @3", "198.18.200.8 burst-8 @3", "198.18.200.10 burst-10 @3",
                       "198.18.5.20 E4 @4", "198.18.6.20 F5 @5", "198.18.6.21 G5 @5", "198.18.8.20 H7 @7"}});
    return shapes;
}

}  // namespace

TEST(DiscoveryLanShapes, TheEntriesAtTheSameTimeMakeTheListOfTheEntriesOneAfterAnother) {
    for (const LanShape& shape : lanShapes()) {
        SCOPED_TRACE(shape.name);
        const Outcome before = oneAfterAnother(shape);
        Lanes lanes;
        const Outcome now = atTheSameTime(shape, lanes);

        EXPECT_EQ(shortRows(before.rows), shape.rows) << "the shape's own rows, one entry after another";
        EXPECT_EQ(now.rows, before.rows) << "row for row, every field";

        ASSERT_EQ(now.entries.size(), before.entries.size());
        for (int i = 0; i < shape.entries; ++i) {
            SCOPED_TRACE("entry " + std::to_string(i));
            const EntryTrace& was = before.entries[static_cast<std::size_t>(i)];
            const EntryTrace& is = now.entries[static_cast<std::size_t>(i)];
            ASSERT_EQ(is.sent.size(), 2u);
            EXPECT_EQ(is.sent, was.sent);
            EXPECT_EQ(is.sentAt, (std::vector<std::chrono::microseconds>{0ms, 50ms}));
            EXPECT_EQ(is.sentAt, was.sentAt);
            EXPECT_EQ(is.waits, was.waits);
            EXPECT_EQ(is.timedOutWaits, was.timedOutWaits);
            EXPECT_EQ(is.reads, was.reads);
        }

        // One lane per LAN, each doing its entries' turns one after another:
        // their sleeps and lengths, and the whole as long as the longest lane.
        int lanCount = 0;
        for (int i = 0; i < shape.entries; ++i) lanCount = std::max(lanCount, shape.lanOf(i) + 1);
        ASSERT_EQ(static_cast<int>(lanes.lengths.size()), lanCount);
        std::chrono::microseconds longest{0};
        for (int lan = 0; lan < lanCount; ++lan) {
            SCOPED_TRACE("LAN " + std::to_string(lan));
            std::vector<std::chrono::milliseconds> sleeps;
            std::chrono::microseconds length{0};
            for (int i = 0; i < shape.entries; ++i) {
                if (shape.lanOf(i) != lan) continue;
                const EntryTrace& was = before.entries[static_cast<std::size_t>(i)];
                EXPECT_EQ(std::count(was.sleeps.begin(), was.sleeps.end(), 20ms), 31);
                sleeps.insert(sleeps.end(), was.sleeps.begin(), was.sleeps.end());
                length += was.length;
            }
            EXPECT_EQ(lanes.sleeps[static_cast<std::size_t>(lan)], sleeps);
            EXPECT_EQ(lanes.lengths[static_cast<std::size_t>(lan)], length);
            longest = std::max(longest, length);
        }
        EXPECT_EQ(now.length, longest) << "as long as the longest LAN's turns, not the sum of all";
    }
}

TEST(DiscoveryLanShapes, TheSameShapeGivesTheSameListEveryRun) {
    // The entries' threads interleave differently each time; nothing else may.
    for (const LanShape& shape : lanShapes()) {
        SCOPED_TRACE(shape.name);
        const Outcome first = atTheSameTime(shape);
        for (int run = 0; run < 20; ++run) {
            const Outcome again = atTheSameTime(shape);
            ASSERT_EQ(again.rows, first.rows) << "run " << run;
            ASSERT_EQ(again.length, first.length) << "run " << run;
        }
    }
}

TEST(DiscoveryLanShapes, EntriesThatMayHearEachOtherListenInOneGroup) {
    struct Local {
        Octets address;
        Octets netmask;
        unsigned interfaceIndex;
    };
    struct Case {
        const char* why;
        std::vector<Local> locals;
        std::vector<std::vector<int>> groups;
    } cases[] = {
        {"separate subnets on separate interfaces",
         {{{198, 18, 1, 2}, {255, 255, 255, 0}, 2}, {{198, 18, 2, 2}, {255, 255, 255, 0}, 3}},
         {{0}, {1}}},
        {"wired and Wi-Fi in one subnet",
         {{{198, 18, 1, 2}, {255, 255, 255, 0}, 2},
          {{198, 18, 9, 9}, {255, 255, 0, 0}, 4},
          {{198, 18, 1, 3}, {255, 255, 255, 0}, 3}},
         {{0, 1, 2}}},
        {"two addresses of one interface, other subnets",
         {{{198, 18, 1, 2}, {255, 255, 255, 0}, 2},
          {{198, 18, 3, 2}, {255, 255, 255, 0}, 5},
          {{198, 19, 7, 2}, {255, 255, 255, 0}, 2}},
         {{0, 2}, {1}}},
        {"linked through a chain: 0-2 by subnet, 2-3 by interface",
         {{{198, 18, 1, 2}, {255, 255, 255, 0}, 2},
          {{198, 18, 4, 2}, {255, 255, 255, 0}, 6},
          {{198, 18, 1, 3}, {255, 255, 255, 0}, 3},
          {{198, 18, 5, 2}, {255, 255, 255, 0}, 3}},
         {{0, 2, 3}, {1}}},
        {"a /32 inside another's subnet shares it; a VPN's /32 elsewhere is apart",
         {{{198, 18, 1, 2}, {255, 255, 255, 0}, 2},
          {{198, 18, 1, 200}, {255, 255, 255, 255}, 7},
          {{198, 19, 50, 1}, {255, 255, 255, 255}, 8}},
         {{0, 1}, {2}}},
        {"an unknown netmask may share any LAN",
         {{{198, 18, 1, 2}, {255, 255, 255, 0}, 2},
          {{198, 19, 1, 2}, {0, 0, 0, 0}, 3},
          {{198, 18, 8, 2}, {255, 255, 255, 0}, 4}},
         {{0, 1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        InterfaceTable table;
        for (const auto& l : c.locals) {
            InterfaceEntry entry;
            entry.local.octets = l.address;
            entry.local.netmask = l.netmask;
            entry.local.interfaceIndex = l.interfaceIndex;
            table.entries.push_back(std::move(entry));
        }
        EXPECT_EQ(groupEntriesByLan(table), c.groups);
    }
}
