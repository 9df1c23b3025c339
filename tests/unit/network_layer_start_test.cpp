// SPDX-License-Identifier: MIT
// What the network layer can tell about its own sockets at start: enough
// for the command line and the window to say that another program holds
// the protocol's port instead of reporting an empty LAN.

#include <gtest/gtest.h>

#include "protocol/network_layer.h"
#include "tests/support/fake_network.h"
#include "tests/support/recording_console.h"

using namespace lumiscan;
using namespace lumiscan::testing;

TEST(HardeningNetworkStart, EntriesWithoutAReceiveSocketAreCounted) {
    struct Case {
        const char* why;
        std::vector<bool> receiveFails;
        int receiving;
    } cases[] = {
        {"no address at all", {}, 0},
        {"every socket bound", {false, false}, 2},
        {"the port taken on one LAN", {false, true}, 1},
        {"the port taken everywhere", {true, true, true}, 0},
    };
    for (const auto& c : cases) {
        FakeClock clock;
        FakeNetwork net{clock};
        FixedRandomSource random;
        for (std::size_t i = 0; i < c.receiveFails.size(); ++i) {
            int itf = net.addInterface({198, 18, static_cast<std::uint8_t>(i + 1), 2});
            net.interface(itf).failReceiveSocket = c.receiveFails[i];
        }
        NetworkLayer layer{net, clock, random};
        ASSERT_TRUE(layer.startNetwork()) << c.why;
        EXPECT_EQ(layer.interfaceTable().interfaceCount(), static_cast<int>(c.receiveFails.size())) << c.why;
        EXPECT_EQ(layer.receivingEntries(), c.receiving) << c.why;
        // Nothing is waiting anywhere; a discard reads nothing and never blocks.
        for (int i = 0; i < layer.interfaceTable().interfaceCount(); ++i) EXPECT_EQ(layer.discardWaiting(i), 0);
        EXPECT_EQ(clock.elapsed(), std::chrono::microseconds(0));
    }
}
